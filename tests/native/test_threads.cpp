// Sixteen threads race the first catalogue(), the first PatternLibrary
// construction and sampling of every built-in name; everything they see must
// equal a single-threaded run made afterwards. Built with ThreadSanitizer
// (VELMORA_SANITIZE_THREAD) this also checks the one-time construction for
// data races. ctest runs each test in its own process, so the race here is
// on the very first use of the catalogue.
#include <velmora/catalogue.hpp>
#include <velmora/patterns.hpp>

#include <gtest/gtest.h>

#include "support.hpp"

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

namespace {

using velmora::Offset3;
using velmora::PatternLibrary;
using velmora::RudimentInfo;
using velmora::SampledPattern;

constexpr int kThreads = 16;
// Pips around the period edges and far from zero, on both sides.
constexpr int kPips[] = {0, 1, 63, 64, -1, -65, 2147483647, -2147483647 - 1, 100003};

SampledPattern user_pattern() {
    return SampledPattern("thread_wiggle", "Test", {Offset3{0.0, 0.5, 0.0}, Offset3{0.0, -0.5, 0.0}});
}

struct Seen {
    const std::vector<RudimentInfo>* catalogue = nullptr;
    std::vector<std::string> library_catalogue;  // entries written out, owned
    std::vector<Offset3> by_name;     // velmora::sample over every name and pip
    std::vector<Offset3> by_library;  // PatternLibrary::sample over the same
};

// The work of one thread; `order` picks which first use comes first, so that
// every one of the three is somebody's first call.
void run(int order, Seen& out) {
    std::vector<std::string> names;
    auto take_catalogue = [&] {
        out.catalogue = &velmora::catalogue();
        for (const RudimentInfo& e : *out.catalogue) names.emplace_back(e.name);
    };
    if (order == 0) take_catalogue();
    PatternLibrary library({user_pattern()});
    if (order != 0) take_catalogue();
    for (const RudimentInfo& e : library.catalogue()) {
        out.library_catalogue.push_back(std::string(e.name) + '|' + std::string(e.description) + '|' +
                                        std::to_string(e.period_pips) + '|' + std::to_string(e.dimensions));
    }
    names.emplace_back("thread_wiggle");
    for (const std::string& name : names) {
        for (int pip : kPips) {
            if (name != "thread_wiggle") out.by_name.push_back(velmora::sample(name, pip));
            out.by_library.push_back(library.sample(name, pip));
        }
    }
}

void expect_same(const std::vector<Offset3>& got, const std::vector<Offset3>& want, int thread) {
    ASSERT_EQ(got.size(), want.size()) << "thread " << thread;
    for (std::size_t i = 0; i < want.size(); ++i) {
        ASSERT_TRUE(velmora_test::same_bits(got[i], want[i])) << "thread " << thread << " sample " << i;
    }
}

TEST(Threads, FirstUseRacedBySixteenThreadsMatchesASingleThreadedRun) {
    std::vector<Seen> seen(kThreads);
    std::atomic<int> waiting{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Start together, so that the first calls really overlap.
            waiting.fetch_sub(1);
            while (waiting.load() > 0) std::this_thread::yield();
            run(t % 3, seen[t]);
        });
    }
    for (std::thread& th : threads) th.join();

    Seen alone;
    run(0, alone);
    ASSERT_GT(alone.catalogue->size(), 15u);
    ASSERT_EQ(alone.library_catalogue.size(), alone.catalogue->size() + 1);
    ASSERT_EQ(alone.by_name.size(), alone.catalogue->size() * std::size(kPips));
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(seen[t].catalogue, alone.catalogue) << "thread " << t;
        EXPECT_EQ(seen[t].library_catalogue, alone.library_catalogue) << "thread " << t;
        expect_same(seen[t].by_name, alone.by_name, t);
        expect_same(seen[t].by_library, alone.by_library, t);
    }
}

}  // namespace
