// Sampling speed: procedural rudiments, tabulated patterns by name and
// directly, and the cost of an unknown name.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include <velmora/catalogue.hpp>
#include <velmora/collections/initial.hpp>
#include <velmora/rudiments.hpp>

namespace {

volatile double sink;

template <typename F>
double median_ns_per_call(F&& f, int calls, int repeats = 7) {
    std::vector<double> runs;
    for (int r = 0; r < repeats; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        double acc = 0.0;
        for (int p = 0; p < calls; ++p) acc += f(p);
        const auto t1 = std::chrono::steady_clock::now();
        sink = acc;
        runs.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() / calls);
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

}  // namespace

int main() {
    constexpr int kCalls = 2'000'000;
    const auto& cat = velmora::catalogue();
    std::printf("%-44s %10s\n", "case", "ns/call");
    const auto row = [](const char* what, double ns) { std::printf("%-44s %10.2f\n", what, ns); };

    row("bounce(pip)", median_ns_per_call([](int p) { return velmora::bounce(p).x; }, kCalls));
    row("helix(pip)", median_ns_per_call([](int p) { return velmora::helix(p).z; }, kCalls));
    row("five_stroke_roll(pip)", median_ns_per_call([](int p) { return velmora::five_stroke_roll(p).x; }, kCalls));
    row("clay_background(pip)", median_ns_per_call([](int p) { return velmora::clay_background(p).y; }, kCalls));
    row("sample(\"bounce\", pip)", median_ns_per_call([](int p) { return velmora::sample("bounce", p).x; }, kCalls));
    row("sample_lfo_breathe(pip), direct",
        median_ns_per_call([](int p) { return velmora_initial::sample_lfo_breathe(p).x; }, kCalls));

    // Every tabulated name in turn, so the index search is exercised across the registry.
    std::vector<std::string> names;
    for (std::size_t k = 15; k < cat.size(); ++k) names.emplace_back(cat[k].name);
    row("sample(tabulated name, pip), all names",
        median_ns_per_call([&](int p) { return velmora::sample(names[static_cast<std::size_t>(p) % names.size()], p).x; },
                           kCalls));
    row("sample(unknown name) -> exception", median_ns_per_call([](int p) {
            try {
                return velmora::sample("no_such_pattern", p).x;
            } catch (const std::invalid_argument&) {
                return 0.0;
            }
        }, 200'000));
    const auto t0 = std::chrono::steady_clock::now();
    std::size_t total_rows = 0;
    for (std::size_t k = 15; k < cat.size(); ++k) total_rows += cat[k].period_pips;
    const auto t1 = std::chrono::steady_clock::now();
    std::printf("%zu catalogue entries, %zu stored rows (%zu bytes); walk %.1f us\n", cat.size(), total_rows,
                total_rows * sizeof(velmora::Offset3), std::chrono::duration<double, std::micro>(t1 - t0).count());
    return 0;
}
