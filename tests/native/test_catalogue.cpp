// The built-in catalogue, the registry with its name index, and dispatch by name.
#include <gtest/gtest.h>

#include "support.hpp"

#include <climits>
#include <cmath>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <velmora/catalogue.hpp>
#include <velmora/rudiments.hpp>

#include "registry_table.hpp"

namespace {

using velmora::Offset3;
using velmora::detail::pattern_count;
using velmora::detail::pattern_name_index;
using velmora::detail::pattern_registry;

// Registry row k sits at catalogue position kProcedural + k, so adding a procedural entry shifts
// every tabulated position the tests index.
constexpr std::size_t kProcedural = 15;

using velmora_test::same_bits;

// Pip 0 is arbitrary, since only the name lookup matters here. A name that resolves returns the
// marker text, so the caller's comparison fails with a readable value; exceptions of other types
// pass through to the test.
std::string unknown_message(std::string_view name) {
    try {
        velmora::sample(name, 0);
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "<no exception>";
}

TEST(Catalogue, ProceduralEntriesThenRegistryInOrder) {
    const auto& cat = velmora::catalogue();
    // Must stop the test on a mismatch: the fixed positions and the loop below would read past the
    // end of a shorter catalogue.
    ASSERT_EQ(cat.size(), kProcedural + pattern_count);
    EXPECT_EQ(cat[0].name, "bounce");
    EXPECT_EQ(cat[0].description, "One-beat vertical bounce");
    EXPECT_EQ(cat[0].period_pips, 64);
    EXPECT_EQ(cat[0].dimensions, 1);
    EXPECT_EQ(cat[6].name, "helix");
    EXPECT_EQ(cat[6].dimensions, 3);
    EXPECT_EQ(cat[7].description, "Clay/Stars four-beat accented background drift");
    EXPECT_EQ(cat[14].name, "five_stroke_roll");
    EXPECT_EQ(cat[15].name, "lfo_breathe");
    for (std::size_t k = 0; k < pattern_count; ++k) {
        const auto& info = cat[kProcedural + k];
        EXPECT_EQ(info.name, pattern_registry[k].info.name);
        EXPECT_EQ(info.description, pattern_registry[k].info.description);
#ifndef VELMORA_SHARED
        // Copies of the registry's records: the views point at the same static
        // text. (A shared library keeps its own registry out of the tests' reach.)
        EXPECT_EQ(info.name.data(), pattern_registry[k].info.name.data());
        EXPECT_EQ(info.description.data(), pattern_registry[k].info.description.data());
#endif
        EXPECT_EQ(info.period_pips, pattern_registry[k].info.period_pips);
        EXPECT_EQ(info.dimensions, pattern_registry[k].info.dimensions);
    }
}

TEST(Catalogue, EveryCallReturnsTheSameObjectAcrossThreads) {
    std::vector<const void*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < seen.size(); ++t) {
        // The vector has its full size before any thread starts and each thread writes only its
        // own element, so no lock is needed.
        threads.emplace_back([&seen, t] { seen[t] = &velmora::catalogue(); });
    }
    // Joining makes the threads' writes visible to the reads below.
    for (auto& th : threads) th.join();
    for (const void* p : seen) EXPECT_EQ(p, &velmora::catalogue());
}

TEST(Catalogue, ProceduralNamesDispatchToTheirRudiments) {
    const auto& cat = velmora::catalogue();
    using Rudiment = Offset3 (*)(int);
    // The order must follow the catalogue's, because fns[k] is paired with cat[k].name: helix is
    // seventh here and cat[6] there.
    const Rudiment fns[kProcedural] = {
        velmora::bounce, velmora::sway, velmora::circle, velmora::figure_eight, velmora::step_touch,
        velmora::box_step, velmora::helix, velmora::clay_background, velmora::single_stroke_roll,
        velmora::double_stroke_roll, velmora::multiple_bounce_roll, velmora::single_paradiddle,
        velmora::flam, velmora::drag, velmora::five_stroke_roll};
    for (std::size_t k = 0; k < kProcedural; ++k) {
        // The range crosses zero and, for the 64-pip bounce, covers more than four periods on
        // either side, so the wrapping of negative pips is compared too.
        for (int p = -300; p <= 300; ++p) {
            ASSERT_TRUE(same_bits(velmora::sample(cat[k].name, p), fns[k](p))) << cat[k].name << " " << p;
        }
    }
}

TEST(Registry, NameIndexIsAStrictlyAscendingPermutation) {
    // The set drops duplicates. With pattern_count distinct values and a largest value of
    // pattern_count - 1, each position from 0 up must be present.
    std::set<std::uint64_t> positions(std::begin(pattern_name_index), std::end(pattern_name_index));
    ASSERT_EQ(positions.size(), pattern_count);
    EXPECT_EQ(*positions.rbegin(), pattern_count - 1);
    for (std::size_t slot = 1; slot < pattern_count; ++slot) {
        // Strict order between neighbours rules out equal names as well as misplaced ones.
        EXPECT_LT(pattern_registry[pattern_name_index[slot - 1]].info.name,
                  pattern_registry[pattern_name_index[slot]].info.name) << "slot " << slot;
    }
}

// Scans linearly, so the result does not depend on the index being sorted, which is what its
// callers test. An absent name gives pattern_count, which must be ruled out before it is used as a
// slot.
std::size_t index_slot(std::string_view name) {
    for (std::size_t slot = 0; slot < pattern_count; ++slot) {
        if (pattern_registry[pattern_name_index[slot]].info.name == name) return slot;
    }
    return pattern_count;
}

TEST(Registry, NameIndexComparesBytesNotNumbers) {
    // Shorter prefix first; digits compare as characters.
    const std::pair<std::string_view, std::string_view> ordered[] = {
        {"meter_2_3", "meter_2_3_2"},
        {"euclid_11_24", "euclid_2_5"},
        {"noise_depth_10", "noise_depth_6"},
        {"lfo_breathe", "lfo_breathing_orbit"},
    };
    for (const auto& [first, second] : ordered) {
        ASSERT_LT(index_slot(first), pattern_count) << first;
        // Without this check a missing second name would yield pattern_count and satisfy the order
        // test below. For the euclid pair the first difference is '1' against '2', so 11 sorts
        // before 2.
        ASSERT_LT(index_slot(second), pattern_count) << second;
        EXPECT_LT(index_slot(first), index_slot(second)) << first << " before " << second;
    }
}

TEST(Sample, ExactNameAmongNamesSharingAPrefix) {
    const auto slot = index_slot("meter_2_3");
    ASSERT_LT(slot, pattern_count);
    for (int p = 0; p < 200; ++p) {
        EXPECT_TRUE(same_bits(velmora::sample("meter_2_3", p), pattern_registry[pattern_name_index[slot]].sampler(p)));
    }
    // A search that accepted the first name at or after the query would take this prefix for a
    // longer name; the final match has to be exact.
    EXPECT_EQ(unknown_message("meter_2"), "Unknown dance rudiment: meter_2");
}

TEST(Registry, NamesAreIdentifiersUniqueAndNotProcedural) {
    const auto& cat = velmora::catalogue();
    std::set<std::string_view> procedural;
    for (std::size_t k = 0; k < kProcedural; ++k) procedural.insert(cat[k].name);
    for (const auto& e : pattern_registry) {
        const std::string_view n = e.info.name;
        EXPECT_GE(n.size(), 8u) << n;
        // The name search compares 32 bytes held in four 8-byte words, so a name within this limit
        // fits its key whole.
        EXPECT_LE(n.size(), 32u) << n;
        EXPECT_TRUE(n[0] >= 'a' && n[0] <= 'z') << n;
        for (char c : n) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') << n;
        // A name present in both groups would make dispatch by name ambiguous.
        EXPECT_EQ(procedural.count(n), 0u) << n;
    }
}

// Every pip of every table: the dispatch, the sampler and the axis rule agree,
// values lie in [-1, 1], and the pattern repeats with its period.
TEST(Registry, EveryRowHonoursRangeAndDimensions) {
    for (const auto& e : pattern_registry) {
        const int period = e.info.period_pips;
        bool moves[3] = {false, false, false};
        for (int p = 0; p < period; ++p) {
            const Offset3 o = e.sampler(p);
            const double v[3] = {o.x, o.y, o.z};
            for (int a = 0; a < 3; ++a) {
                ASSERT_TRUE(std::isfinite(v[a]) && v[a] >= -1.0 && v[a] <= 1.0) << e.info.name << " pip " << p;
                // -0.0 == 0.0 holds, so only the sign bit tells them apart, and the bitwise
                // comparisons in these tests would treat them as different.
                ASSERT_FALSE(v[a] == 0.0 && std::signbit(v[a])) << e.info.name << " negative zero at " << p;
                moves[a] = moves[a] || v[a] != 0.0;
            }
            ASSERT_TRUE(same_bits(velmora::sample(e.info.name, p), o)) << e.info.name << " pip " << p;
            ASSERT_TRUE(same_bits(e.sampler(p + period), o)) << e.info.name << " pip " << p;
            // Three periods back turns every pip of the loop negative: with period 256, pip 0
            // becomes -768.
            ASSERT_TRUE(same_bits(e.sampler(p - 3 * period), o)) << e.info.name << " pip " << p;
        }
        // The dimension is the highest axis that ever moves, not the number of moving axes: motion
        // on y alone gives 2.
        const int highest = moves[2] ? 3 : moves[1] ? 2 : moves[0] ? 1 : 0;
        EXPECT_EQ(highest, e.info.dimensions) << e.info.name;
        EXPECT_TRUE(same_bits(e.sampler(-1), e.sampler(period - 1))) << e.info.name;
        // At the ends of int, a sampler that negated or shifted the pip before wrapping could
        // overflow. With period 256, floor wrapping takes INT_MIN to 0 and INT_MAX to 255.
        EXPECT_TRUE(same_bits(e.sampler(INT_MIN), e.sampler(velmora::wrap_pip(INT_MIN, period)))) << e.info.name;
        EXPECT_TRUE(same_bits(e.sampler(INT_MAX), e.sampler(velmora::wrap_pip(INT_MAX, period)))) << e.info.name;
    }
}

TEST(Sample, TabulatedValueThroughTheDispatch) {
    const Offset3 o = velmora::sample("lfo_breathe", 1);
    // An exact comparison with a fixed number. The dispatch and sampler checks above compare code
    // with code, so they would still agree if both read the same wrong row.
    EXPECT_EQ(o.x, 0.019632982818);
    EXPECT_EQ(o.y, 0.0);
    EXPECT_EQ(o.z, 0.0);
}

TEST(Sample, UnknownNamesFailWithTheNameAsGiven) {
    const std::string prefix = "Unknown dance rudiment: ";
    const std::string_view names[] = {
        "",                       // empty
        "Bounce",                 // case differs
        " bounce", "bounce ",     // blanks are not trimmed
        "bounc", "bouncee",       // procedural length matches, bytes do not
        "lfo_breath",             // prefix of a tabulated name
        "lfo_breathe_",           // a tabulated name plus one byte
        "LFO_BREATHE",
        "aaaa",                   // sorts before the first name
        "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz",  // after the last name
        "x\xff\xfe",              // bytes that are not UTF-8
    };
    for (std::string_view n : names) {
        EXPECT_EQ(unknown_message(n), prefix + std::string(n)) << "name '" << n << "'";
    }
    // A name longer than any pattern name, built from a real one.
    const std::string longer = std::string(pattern_registry[0].info.name) + std::string(300, 'a');
    // The message must carry all 311 bytes of the name, uncut by the key's 32-byte limit.
    EXPECT_EQ(unknown_message(longer), prefix + longer);
}

// Every tabulated name through the dispatch, and its near misses: the name
// with a zero byte or a letter after it, without its last byte, with its last
// byte moved on, with a capital first letter. A near miss that is no built-in
// name fails with the message of the name as given.
TEST(Sample, EveryNameAndItsNearMissesThroughTheDispatch) {
    std::set<std::string> known;
    for (const auto& info : velmora::catalogue()) known.emplace(info.name);
    for (std::size_t k = 0; k < pattern_count; ++k) {
        const auto& r = pattern_registry[k];
        for (const int pip : {0, -1, 77777}) {
            ASSERT_TRUE(same_bits(velmora::sample(r.info.name, pip), r.sampler(pip))) << r.info.name << " at " << pip;
        }
        const std::string name(r.info.name);
        std::string moved = name;
        ++moved.back();
        std::string capital = name;
        capital[0] = static_cast<char>(capital[0] - 'a' + 'A');
        for (const std::string& q : {name + std::string(1, '\0'), name + "a", name.substr(0, name.size() - 1), moved,
                                     capital}) {
            if (known.count(q) != 0) continue;
            // what() ends at the first zero byte.
            const std::string message = "Unknown dance rudiment: " + q;
            ASSERT_EQ(unknown_message(q), std::string(message.c_str())) << "near miss of " << name;
        }
    }
}

TEST(Sample, EmbeddedZeroBytesAreOrdinaryBytes) {
    // A view that holds a real name followed by a zero byte is not that name.
    const char raw[] = "bounce\0tail";
    // The explicit length keeps all 11 bytes, dropping only the terminator. Built from raw alone,
    // the view would end at the zero byte and be the valid name "bounce".
    const std::string_view with_zero(raw, sizeof raw - 1);
    EXPECT_THROW(velmora::sample(with_zero, 0), std::invalid_argument);
    // Zero padding gives this query the same key words as the real name, so only the length, 12
    // against 11, separates them.
    EXPECT_THROW(velmora::sample(std::string_view("lfo_breathe\0", 12), 0), std::invalid_argument);
    // what() is a C string: it shows the message up to the first zero byte.
    EXPECT_EQ(unknown_message(with_zero), "Unknown dance rudiment: bounce");
    // A name view need not be terminated: only its own bytes count.
    const char unterminated[] = {'b', 'o', 'u', 'n', 'c', 'e', 'x'};
    // Length 6 leaves out the 'x'; reading one byte further would look up "bouncex" and throw.
    EXPECT_TRUE(same_bits(velmora::sample(std::string_view(unterminated, 6), 32), velmora::bounce(32)));
}

}  // namespace
