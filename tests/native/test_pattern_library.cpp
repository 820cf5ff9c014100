// PatternLibrary: limits, the built-in-name rule, duplicates, lookup and catalogue.
#include <velmora/catalogue.hpp>
#include <velmora/patterns.hpp>

#include <gtest/gtest.h>

#include "support.hpp"

#include <climits>
#include <cmath>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

using velmora::Offset3;
using velmora::PatternLibrary;
using velmora::RudimentInfo;
using velmora::SampledPattern;

using velmora_test::expect_invalid;

// Finds a built-in by exact name with a linear scan. The result refers into the container that
// velmora::catalogue() yields, so it relies on that container living on after the loop.
const RudimentInfo& builtin(std::string_view name) {
    for (const RudimentInfo& e : velmora::catalogue()) {
        if (e.name == name) {
            return e;
        }
    }
    // A missing built-in is a mistake in the test's own data, so it throws with a "test setup"
    // prefix that can't be mistaken for one of the library's refusals.
    throw std::runtime_error("test setup: no built-in " + std::string(name));
}

// A caller pattern equal in description, period and every sample to a built-in.
SampledPattern copy_of_builtin(std::string_view name) {
    const RudimentInfo& e = builtin(name);
    std::vector<Offset3> rows;
    // One row per pip from 0 to period_pips - 1, so row i is the built-in's answer at pip i and
    // the copy has the same length as the built-in.
    for (int i = 0; i < e.period_pips; ++i) {
        rows.push_back(velmora::sample(name, i));
    }
    return SampledPattern(std::string(name), std::string(e.description), std::move(rows));
}

// A pattern of n samples whose x encodes the pip, so that a lookup shows
// which pattern and which row answered.
SampledPattern ramp(const std::string& name, int n, double scale = 1.0) {
    std::vector<Offset3> rows;
    rows.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Evaluated left to right as (scale * i) / n, so ramp("wiggle", 4) holds x = 0, 0.25, 0.5,
        // 0.75. Tests that compare x exactly must write their expected values in the same order of
        // operations, or rounding could differ. With a scale of at most 1, x stays below 1 and the
        // rows pass the range check.
        rows.push_back({scale * i / n, 0.0, 0.0});
    }
    return SampledPattern(name, "Ramp " + name, std::move(rows));
}

// All-zero rows and an empty description: for tests where only the name and the number of samples
// matter.
SampledPattern flat(const std::string& name, int n) {
    return SampledPattern(name, "", std::vector<Offset3>(static_cast<std::size_t>(n), Offset3{0, 0, 0}));
}

// Builds a pattern whose samples have been moved away, the one kind of SampledPattern with a
// period of 0, since the constructor refuses an empty list of rows.
SampledPattern moved_from() {
    SampledPattern p("gone", "Gone", {{0, 0, 0}});
    SampledPattern taken = std::move(p);
    (void)taken;
    return p;  // no samples left
}

// Exact comparison, with no tolerance: both sides should come from the same computation. Positive
// and negative zero count as equal here.
void expect_same_offset(const Offset3& a, const Offset3& b) {
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
}

// Compares the text of the name and description, not the addresses, so entries from different
// owners can match.
void expect_same_entry(const RudimentInfo& a, const RudimentInfo& b) {
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.description, b.description);
    EXPECT_EQ(a.period_pips, b.period_pips);
    EXPECT_EQ(a.dimensions, b.dimensions);
}

// Names sampled through a non-empty library in OwnPatternsWrapBuiltinsPassThrough. lfo_breathe, a
// tabulated built-in, is not in this list and is checked there on its own.
const char* const kProcedural[] = {"bounce", "sway", "circle", "figure_eight", "step_touch",
                                   "box_step", "helix", "clay_background", "single_stroke_roll",
                                   "double_stroke_roll", "multiple_bounce_roll", "single_paradiddle",
                                   "flam", "drag", "five_stroke_roll"};

// ---------------------------------------------------------------------------

TEST(PatternLibraryEmpty, BehavesLikeTheBuiltInDispatch) {
    const PatternLibrary lib({});
    const std::vector<RudimentInfo>& builtins = velmora::catalogue();
    const std::vector<RudimentInfo> cat = lib.catalogue();
    // ASSERT rather than EXPECT, because the loop below indexes both lists with one counter.
    ASSERT_EQ(cat.size(), builtins.size());
    for (std::size_t i = 0; i < cat.size(); ++i) {
        expect_same_entry(cat[i], builtins[i]);
        // Covers negative pips and both ends of int, so that a library passing the pip on in an
        // altered form would show up against the direct call.
        for (const int pip : {0, 1, 63, -1, 1000, INT_MIN, INT_MAX}) {
            expect_same_offset(lib.sample(builtins[i].name, pip), velmora::sample(builtins[i].name, pip));
        }
    }
    // The name differs from "bounce" only in its capital, so this also pins that lookup doesn't
    // fold case. The message repeats the name exactly as it was asked for.
    expect_invalid([&] { lib.sample("Bounce", 0); }, "Unknown dance rudiment: Bounce");
    expect_invalid([&] { lib.sample("", 0); }, "Unknown dance rudiment: ");
}

TEST(PatternLibraryLimits, AtMost1024Patterns) {
    std::vector<SampledPattern> ps;
    for (int i = 0; i < 1024; ++i) {
        // One sample each keeps the total at 1024, far below the sample limit, so the number of
        // patterns is the one limit in play.
        ps.push_back(flat("p" + std::to_string(i), 1));
    }
    const PatternLibrary lib(ps);
    // None of the names p0 to p1023 is a built-in, so each pattern adds an entry of its own.
    EXPECT_EQ(lib.catalogue().size(), velmora::catalogue().size() + 1024);

    ps.push_back(flat("p1024", 1));
    // The braces matter: PatternLibrary(ps); as a statement would declare a new variable called ps
    // instead of constructing a library from the captured vector.
    expect_invalid([&] { PatternLibrary{ps}; }, "Too many patterns");
}

TEST(PatternLibraryLimits, TooManyIsReportedBeforeAnyPatternIsExamined) {
    // Every one of these would fail on its own, with another message.
    expect_invalid([] { PatternLibrary(std::vector<SampledPattern>(1025, moved_from())); }, "Too many patterns");
    // The 1025 patterns share one name, so a duplicate check that ran before the count check would
    // answer first.
    expect_invalid([] { PatternLibrary(std::vector<SampledPattern>(1025, flat("same", 1))); }, "Too many patterns");
    std::vector<SampledPattern> big;  // 1025 x 1100 samples, over the total as well
    for (int i = 0; i < 1025; ++i) {
        // The names are distinct and the total is 1025 x 1100 = 1,127,500 samples, so the pack
        // breaks the count limit and the total limit but has no duplicates.
        big.push_back(flat("b" + std::to_string(i), 1100));
    }
    expect_invalid([&] { PatternLibrary{big}; }, "Too many patterns");
}

TEST(PatternLibraryLimits, TotalSamplesAtMostOneMebi) {
    // 1024 patterns of 1024 samples: exactly 1,048,576.
    std::vector<SampledPattern> ps;
    for (int i = 0; i < 1024; ++i) {
        // Both limits are reached at once, 1024 patterns and 1,048,576 samples, which shows that
        // each limit is itself allowed.
        ps.push_back(flat("p" + std::to_string(i), 1024));
    }
    const PatternLibrary full(ps);
    EXPECT_EQ(full.catalogue().size(), velmora::catalogue().size() + 1024);

    // One more sample anywhere: first, middle and last pattern.
    for (const std::size_t at : {std::size_t{0}, std::size_t{511}, std::size_t{1023}}) {
        SCOPED_TRACE(at);
        // A fresh copy for each position, so that exactly one pattern is ever one sample longer.
        std::vector<SampledPattern> over = ps;
        // Keeps the name that was at this position, so names stay unique, and brings the total to
        // 1,048,577. Trying the first, middle and last position shows that the sum covers the
        // whole pack.
        over[at] = flat("p" + std::to_string(at), 1025);
        expect_invalid([&] { PatternLibrary{over}; }, "Pattern pack is too large");
    }

    // Large patterns: 16 x 65535 + 16 = 1,048,576.
    std::vector<SampledPattern> large;
    for (int i = 0; i < 16; ++i) {
        // 65535 is the most samples a single pattern may have, so 16 of these give 1,048,560 and
        // leave room for exactly 16 more.
        large.push_back(flat("l" + std::to_string(i), 65535));
    }
    large.push_back(flat("tail", 16));
    EXPECT_NO_THROW(PatternLibrary{large});
    // 1,048,560 + 17 = 1,048,577, one over the limit.
    large.back() = flat("tail", 17);
    expect_invalid([&] { PatternLibrary{large}; }, "Pattern pack is too large");
}

TEST(PatternLibraryLimits, DroppedCopiesCountTowardsTheTotal) {
    // 1,048,576 - 64 samples of caller patterns, then an exact copy of bounce
    // (64 samples): exactly at the limit, accepted, and bounce is dropped.
    std::vector<SampledPattern> ps;
    for (int i = 0; i < 15; ++i) {
        ps.push_back(flat("l" + std::to_string(i), 65535));
    }
    // 1,048,576 - 983,025 - 64 = 65,487 samples, which still fits the limit for one pattern.
    // Together with the 15 large ones this leaves exactly 64 free.
    ps.push_back(flat("rest", 1048576 - 15 * 65535 - 64));
    ps.push_back(copy_of_builtin("bounce"));
    const PatternLibrary lib(ps);
    // 15 large patterns and "rest" make 16 new entries. The bounce copy adds none.
    EXPECT_EQ(lib.catalogue().size(), velmora::catalogue().size() + 16);

    // One more caller sample: the bounce copy crosses the limit and is refused
    // although it would have been dropped.
    ps[15] = flat("rest", 1048576 - 15 * 65535 - 63);
    // "rest" now has 65,488 samples, so the total is 1,048,513 before the copy and 1,048,577 with
    // it. Samples therefore have to be counted before a copy is dropped.
    expect_invalid([&] { PatternLibrary{ps}; }, "Pattern pack is too large");
}

// ---------------------------------------------------------------------------
// Built-in names.

// Every built-in in the catalogue as it stands, procedural and tabulated: an
// exact copy is accepted, dropped, and leaves the built-in answering.
TEST(PatternLibraryBuiltins, ExactCopyIsAcceptedAndDropped) {
    const std::size_t n = velmora::catalogue().size();
    for (const RudimentInfo& entry : velmora::catalogue()) {
        const std::string name(entry.name);
        SCOPED_TRACE(name);
        // The copy sits between two caller patterns, so dropping it must neither disturb their
        // order nor leave a gap.
        const PatternLibrary lib({ramp("mine", 5), copy_of_builtin(name), ramp("also_mine", 3)});
        const std::vector<RudimentInfo> cat = lib.catalogue();
        // Three patterns go in and two entries come out. This is an ASSERT because cat[n] and
        // cat[n + 1] are read next.
        ASSERT_EQ(cat.size(), n + 2);
        EXPECT_EQ(cat[n].name, "mine");
        EXPECT_EQ(cat[n + 1].name, "also_mine");
        std::size_t seen = 0;
        for (const RudimentInfo& e : cat) {
            // Counts entries with the built-in's name: 2 would mean the copy was listed as well, 0
            // that it had displaced the built-in.
            seen += e.name == name ? 1 : 0;
        }
        EXPECT_EQ(seen, 1u);
        const int period = entry.period_pips;
        // The first two and the last pip of the period, the first pip past it, a negative pip and
        // one far outside.
        for (const int pip : {0, 1, period - 1, period, -1, 12345}) {
            expect_same_offset(lib.sample(name, pip), velmora::sample(name, pip));
        }
    }
}

// One refused variant of a built-in. make receives the case's name and runs inside the test body,
// so catalogue lookups and sampling happen while the test runs, not while the table is set up.
// GoogleTest finds PrintTo by argument-dependent lookup and uses it to describe the parameter.
struct OverrideCase {
    const char* what;
    std::string name;
    std::function<SampledPattern(const std::string&)> make;
    friend void PrintTo(const OverrideCase& c, std::ostream* os) { *os << c.name << ": " << c.what; }
};

class BuiltinOverride : public ::testing::TestWithParam<OverrideCase> {};

TEST_P(BuiltinOverride, IsRefusedWithTheName) {
    const OverrideCase& c = GetParam();
    SCOPED_TRACE(c.what);
    // A valid pattern comes first, so the message has to name the pattern that failed and not
    // simply the first in the list.
    expect_invalid([&] { PatternLibrary({ramp("before", 4), c.make(c.name)}); },
                   "Cannot override default pattern: " + c.name);
}

// Copies of a built-in with one thing changed.
SampledPattern changed_value(const std::string& name, int axis, bool last) {
    const RudimentInfo& e = builtin(name);
    std::vector<Offset3> rows;
    for (int i = 0; i < e.period_pips; ++i) {
        rows.push_back(velmora::sample(name, i));
    }
    // r and v refer into rows, so the edit has to happen before rows is moved into the pattern.
    Offset3& r = last ? rows.back() : rows.front();
    double& v = axis == 0 ? r.x : axis == 1 ? r.y : r.z;
    // Positive values step down and the others step up: 1.0 goes to the double just below it, 0.0
    // to the smallest subnormal, -1.0 to the double just above it. Leaving [-1, 1] would make the
    // SampledPattern constructor throw first, and the library would never see the pattern.
    v = std::nextafter(v, v > 0 ? 0.0 : 1.0);  // the nearest different double, still in range
    return SampledPattern(name, std::string(e.description), std::move(rows));
}

// Reads the rows back from an exact copy, so the description is the only thing that differs from
// the built-in.
SampledPattern changed_description(const std::string& name, const std::string& description) {
    const SampledPattern p = copy_of_builtin(name);
    std::vector<Offset3> rows;
    for (int i = 0; i < p.period_pips(); ++i) {
        rows.push_back(p.sample(i));
    }
    return SampledPattern(name, description, std::move(rows));
}

// delta must leave between 1 and 65535 rows, or the SampledPattern constructor refuses the pattern
// before the library sees it.
SampledPattern changed_length(const std::string& name, int delta) {
    const RudimentInfo& e = builtin(name);
    std::vector<Offset3> rows;
    // Rows past the period are taken from velmora::sample at those pips, so the shared rows match
    // the built-in exactly and length alone gives the pattern away.
    for (int i = 0; i < e.period_pips + delta; ++i) {
        rows.push_back(velmora::sample(name, i));
    }
    return SampledPattern(name, std::string(e.description), std::move(rows));
}

// The value cases differ from the built-in by a single step of one double, so the comparison can't
// allow any tolerance. The one-character cases assume that bounce is described as "One-beat
// vertical bounce"; if that text changes, they no longer test a difference of one character.
INSTANTIATE_TEST_SUITE_P(
    Table, BuiltinOverride,
    ::testing::Values(
        OverrideCase{"x at the last pip", "bounce", [](const std::string& n) { return changed_value(n, 0, true); }},
        OverrideCase{"x at pip 0", "bounce", [](const std::string& n) { return changed_value(n, 0, false); }},
        OverrideCase{"y at the last pip", "circle", [](const std::string& n) { return changed_value(n, 1, true); }},
        OverrideCase{"z at the last pip", "helix", [](const std::string& n) { return changed_value(n, 2, true); }},
        OverrideCase{"y of a one-axis pattern", "bounce", [](const std::string& n) { return changed_value(n, 1, true); }},
        OverrideCase{"tabulated value", "lfo_breathe", [](const std::string& n) { return changed_value(n, 0, true); }},
        OverrideCase{"description, one character", "bounce",
                     [](const std::string& n) { return changed_description(n, "One-beat vertical bouncE"); }},
        OverrideCase{"description, one character more", "bounce",
                     [](const std::string& n) { return changed_description(n, "One-beat vertical bounce "); }},
        OverrideCase{"description, one character fewer", "bounce",
                     [](const std::string& n) { return changed_description(n, "One-beat vertical bounc"); }},
        OverrideCase{"description, empty", "lfo_breathe",
                     [](const std::string& n) { return changed_description(n, ""); }},
        OverrideCase{"one sample more", "bounce", [](const std::string& n) { return changed_length(n, 1); }},
        OverrideCase{"one sample fewer", "bounce", [](const std::string& n) { return changed_length(n, -1); }},
        OverrideCase{"one sample fewer, tabulated", "lfo_breathe",
                     [](const std::string& n) { return changed_length(n, -1); }},
        OverrideCase{"two periods", "sway", [](const std::string& n) { return changed_length(n, 128); }},
        OverrideCase{"unrelated pattern", "flam", [](const std::string& n) { return ramp(n, 64); }}));

// ---------------------------------------------------------------------------
// Duplicates and moved-from patterns.

TEST(PatternLibraryNames, DuplicatesAreRefusedWithTheName) {
    // The two wiggles are identical and not adjacent: equal content doesn't excuse a repeated
    // name, and the search must look further back than the previous pattern.
    expect_invalid([] { PatternLibrary({ramp("wiggle", 2), ramp("other", 3), ramp("wiggle", 2)}); },
                   "Duplicate pattern name: wiggle");
    // Long names are compared in full.
    const std::string long_name(128, 'w');
    // 128 characters is the longest name allowed. The two patterns differ in length, so the name
    // alone makes them duplicates.
    expect_invalid([&] { PatternLibrary({ramp(long_name, 2), ramp(long_name, 9)}); },
                   "Duplicate pattern name: " + long_name);
    // Names that share a prefix are distinct.
    EXPECT_NO_THROW(PatternLibrary({ramp("w", 2), ramp("wi", 2), ramp("wig", 2), ramp(long_name, 2),
                                    ramp(long_name.substr(1), 2)}));
}

TEST(PatternLibraryNames, ADroppedCopyStillClaimsItsName) {
    // The second is a duplicate, not an override, whether or not it is a copy.
    expect_invalid([] { PatternLibrary({copy_of_builtin("bounce"), copy_of_builtin("bounce")}); },
                   "Duplicate pattern name: bounce");
    // On its own the second pattern would be refused as an override. The duplicate message shows
    // that the dropped copy had already claimed the name.
    expect_invalid([] { PatternLibrary({copy_of_builtin("bounce"), changed_length("bounce", 1)}); },
                   "Duplicate pattern name: bounce");
    expect_invalid([] { PatternLibrary({copy_of_builtin("lfo_breathe"), ramp("x", 1), copy_of_builtin("lfo_breathe")}); },
                   "Duplicate pattern name: lfo_breathe");
}

TEST(PatternLibraryNames, MovedFromPatternIsRefused) {
    expect_invalid([] { PatternLibrary({moved_from()}); }, "Empty/moved-from pattern");
    // The second "a" would be a duplicate, but the moved-from pattern comes before it and is
    // reported first.
    expect_invalid([] { PatternLibrary({ramp("a", 2), moved_from(), ramp("a", 2)}); }, "Empty/moved-from pattern");
}

// A pack that breaks more than one rule, and the message expected to win. make builds the pack
// when the test runs, so the large packs aren't held in the table.
struct OrderCase {
    const char* what;
    std::function<std::vector<SampledPattern>()> make;
    std::string message;
    friend void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.what; }
};

class LibraryCheckOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(LibraryCheckOrder, FirstFailingCheckDecides) {
    const OrderCase& c = GetParam();
    SCOPED_TRACE(c.what);
    expect_invalid([&] { PatternLibrary{c.make()}; }, c.message);
}

// Sixteen patterns named l0 to l15 use 1,048,560 samples and leave room for 16. The tail follows
// them, so a tail pattern of 17 or more samples breaks the total limit.
std::vector<SampledPattern> sixteen_full(std::vector<SampledPattern> tail) {
    std::vector<SampledPattern> ps;
    for (int i = 0; i < 16; ++i) {
        ps.push_back(flat("l" + std::to_string(i), 65535));
    }
    // tail is taken by value, so its patterns can be moved on rather than copied.
    for (SampledPattern& p : tail) {
        ps.push_back(std::move(p));
    }
    return ps;
}

// Each tail fails two checks at once. flat("l3", 17) repeats a name and needs 17 samples where 16
// are free; the lengthened bounce needs 65 and also overrides a built-in. In the cases across
// patterns each fault sits in a different place, and the one found first going through the list is
// reported.
INSTANTIATE_TEST_SUITE_P(
    Table, LibraryCheckOrder,
    ::testing::Values(
        // Within one pattern: moved-from, duplicate, size, built-in.
        OrderCase{"duplicate before size", [] { return sixteen_full({flat("l3", 17)}); },
                  "Duplicate pattern name: l3"},
        OrderCase{"duplicate before override",
                  [] { return std::vector<SampledPattern>{copy_of_builtin("flam"), ramp("flam", 1)}; },
                  "Duplicate pattern name: flam"},
        OrderCase{"size before override", [] { return sixteen_full({changed_length("bounce", 1)}); },
                  "Pattern pack is too large"},
        // Across patterns: the earliest failing pattern decides.
        OrderCase{"override before a later duplicate",
                  [] { return std::vector<SampledPattern>{changed_length("drag", 1), ramp("a", 1), ramp("a", 1)}; },
                  "Cannot override default pattern: drag"},
        OrderCase{"duplicate before a later moved-from",
                  [] { return std::vector<SampledPattern>{ramp("a", 1), ramp("a", 1), moved_from()}; },
                  "Duplicate pattern name: a"},
        OrderCase{"moved-from before a later override",
                  [] { return std::vector<SampledPattern>{moved_from(), changed_length("drag", 1)}; },
                  "Empty/moved-from pattern"}));

// ---------------------------------------------------------------------------
// Lookup and catalogue.

TEST(PatternLibrarySample, OwnPatternsWrapBuiltinsPassThrough) {
    const PatternLibrary lib({ramp("wiggle", 4), ramp("wig", 3, 0.5)});
    // With 4 rows, pip -5 lands on row 3 (-5 + 8), x = 0.75. With 3 rows, INT_MIN leaves a
    // remainder of -2, which wraps to row 1. The wig values repeat ramp's order of operations, so
    // they can be compared exactly.
    const struct {
        const char* name;
        int pip;
        double x;
    } cases[] = {{"wiggle", 0, 0.0},  {"wiggle", 1, 0.25}, {"wiggle", 4, 0.0},  {"wiggle", -1, 0.75},
                 {"wiggle", -5, 0.75}, {"wig", 2, 0.5 * 2 / 3}, {"wig", 3, 0.0}, {"wig", INT_MIN, 0.5 * 1 / 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.pip));
        const Offset3 got = lib.sample(c.name, c.pip);
        EXPECT_EQ(got.x, c.x);
        EXPECT_EQ(got.y, 0.0);
        EXPECT_EQ(got.z, 0.0);
    }
    for (const char* name : kProcedural) {
        for (const int pip : {0, 32, -7}) {
            expect_same_offset(lib.sample(name, pip), velmora::sample(name, pip));
        }
    }
    expect_same_offset(lib.sample("lfo_breathe", 64), velmora::sample("lfo_breathe", 64));
    // Names are matched whole: no prefixes, no case folding.
    for (const char* unknown : {"wiggl", "wiggle_", "Wiggle", "wi", "lfo_breath"}) {
        // "wi" begins both caller names and "lfo_breath" begins a built-in name, so a prefix match
        // on either side would give an answer instead of throwing.
        expect_invalid([&] { lib.sample(unknown, 0); }, std::string("Unknown dance rudiment: ") + unknown);
    }
}

TEST(PatternLibraryCatalogue, BuiltinsThenOwnPatternsInGivenOrder) {
    // The names are deliberately not in alphabetical order, so a sorted catalogue would fail. Two
    // dropped copies lie between the caller patterns.
    const PatternLibrary lib({
        SampledPattern("zeta", "Last letter", {{0, 0, 0.5}}),
        copy_of_builtin("bounce"),
        SampledPattern("alpha", "", {{0.5, 0, 0}, {0, 0, 0}}),
        copy_of_builtin("lfo_breathe"),
        SampledPattern("mid", "Middle", {{0, 0.5, 0}, {0, 0, 0}, {0, 0, 0}}),
    });
    const std::vector<RudimentInfo>& builtins = velmora::catalogue();
    const std::vector<RudimentInfo> cat = lib.catalogue();
    ASSERT_EQ(cat.size(), builtins.size() + 3);
    for (std::size_t i = 0; i < builtins.size(); ++i) {
        expect_same_entry(cat[i], builtins[i]);
    }
    const std::size_t n = builtins.size();
    // The last two numbers are period and dimensions. zeta has 1 row that uses z alone, which
    // still counts as 3 dimensions; alpha has 2 rows with x only, so 1; mid has 3 rows that reach
    // y, so 2.
    expect_same_entry(cat[n], RudimentInfo{"zeta", "Last letter", 1, 3});
    expect_same_entry(cat[n + 1], RudimentInfo{"alpha", "", 2, 1});
    expect_same_entry(cat[n + 2], RudimentInfo{"mid", "Middle", 3, 2});
}

TEST(PatternLibraryOwnership, AcceptedPatternsAreMovedInNotCopied) {
    // The lengths of 64 and 200 are meant to exceed a std::string's internal buffer. Then the
    // characters live on the heap and a move keeps their address, whereas a short string's
    // characters sit inside the object and change address with it.
    const std::string long_name(64, 'm');
    std::vector<SampledPattern> ps;
    ps.push_back(SampledPattern(long_name, std::string(200, 'd'), {{0, 0, 0}}));
    // The addresses are noted before the move and afterwards only compared, so ps isn't read again
    // once the library owns its contents.
    const char* name_storage = ps[0].name().data();
    const char* description_storage = ps[0].description().data();
    const PatternLibrary lib(std::move(ps));
    const RudimentInfo last = lib.catalogue().back();
    EXPECT_EQ(last.name.data(), name_storage);
    EXPECT_EQ(last.description.data(), description_storage);
}

TEST(PatternLibraryOwnership, CopiesAreIndependent) {
    PatternLibrary a({ramp("own", 4)});
    const PatternLibrary b = a;
    // Replaces what a holds after b was copied from it. If b shared any storage with a, the reads
    // from b below would show it.
    a = PatternLibrary({ramp("other", 2)});
    EXPECT_EQ(b.sample("own", 1).x, 0.25);
    expect_invalid([&] { b.sample("other", 0); }, "Unknown dance rudiment: other");
    // The name is a view, so reading it after a's old patterns are gone requires it to point into
    // a string that b itself owns.
    EXPECT_EQ(b.catalogue().back().name, "own");
    EXPECT_NE(b.catalogue().back().name.data(), a.catalogue().back().name.data());
    EXPECT_EQ(a.catalogue().back().name, "other");
}

}  // namespace
