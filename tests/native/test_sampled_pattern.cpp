// SampledPattern: validation order and limits, dimensions, wrapping, moves.
#include <velmora/patterns.hpp>

#include <gtest/gtest.h>

#include "support.hpp"

#include <climits>
#include <cstring>
#include <cmath>
#include <functional>
#include <ostream>
#include <limits>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

using velmora::Offset3;
using velmora::SampledPattern;

// The constructor's three refusals. Knowing which text came back tells which check fired, so the
// ordering tests below depend on the three being different.
const char* const kBadName = "Invalid pattern name";
const char* const kBadCount = "A pattern requires 1..65535 samples (one per pip)";
const char* const kBadSample = "Pattern samples must be finite and within [-1, 1]";

using velmora_test::expect_invalid;

// n equal rows. The default of all zeros is valid, so a test that passes only a count can't trip
// the coordinate check.
std::vector<Offset3> rows(std::size_t n, Offset3 value = {0.0, 0.0, 0.0}) {
    return std::vector<Offset3>(n, value);
}

// Compares the bytes because == treats 0.0 and -0.0 as equal, and these tests must notice a lost
// sign.
bool same_bits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// ---------------------------------------------------------------------------
// Names.

struct NameCase {
    // A std::string and not a char pointer, so that a name can contain a NUL byte.
    std::string name;
    bool valid;
    friend void PrintTo(const NameCase& c, std::ostream* os) {
        *os << (c.valid ? "valid " : "invalid ") << ::testing::PrintToString(c.name);
    }
};

class PatternName : public ::testing::TestWithParam<NameCase> {};

TEST_P(PatternName, FollowsTheIdentifierRule) {
    const NameCase& c = GetParam();
    if (c.valid) {
        // One valid row and a plain description, so the name alone decides whether construction
        // succeeds.
        const SampledPattern p(c.name, "d", rows(1));
        EXPECT_EQ(p.name(), c.name);
        EXPECT_EQ(p.info().name, c.name);
    } else {
        expect_invalid([&] { SampledPattern(c.name, "d", rows(1)); }, kBadName);
    }
}

// The accepted names start with a lowercase letter, go on with lowercase letters, digits or
// underscores, and have 1 to 128 characters. The last four cases are the ASCII neighbours of the
// allowed ranges: '{' follows 'z', '`' precedes 'a', '/' precedes '0' and ':' follows '9'. The
// name with a NUL passes its length of 3, since a plain literal would end at "a" and be valid.
INSTANTIATE_TEST_SUITE_P(
    Table, PatternName,
    ::testing::Values(NameCase{"a", true}, NameCase{"z", true}, NameCase{"a0_9", true},
                      NameCase{"wiggle_2_b", true}, NameCase{std::string(128, 'q'), true},
                      NameCase{"a" + std::string(127, '_'), true}, NameCase{"", false},
                      NameCase{std::string(129, 'q'), false}, NameCase{"a" + std::string(128, '0'), false},
                      NameCase{"0abc", false}, NameCase{"_abc", false}, NameCase{"Abc", false},
                      NameCase{"abC", false}, NameCase{"a-b", false}, NameCase{"a b", false},
                      NameCase{"a.b", false}, NameCase{"ab ", false}, NameCase{"caf\xc3\xa9", false},
                      NameCase{"a\x80", false}, NameCase{std::string("a\0b", 3), false},
                      NameCase{"a{", false}, NameCase{"a`", false}, NameCase{"a/", false},
                      NameCase{"a:", false}));

// ---------------------------------------------------------------------------
// Sample count and coordinates.

TEST(SampledPatternCount, LimitsAreOneAndSixtyFiveThousandFiveHundredThirtyFive) {
    // Zero rows and 65536 rows are the nearest counts outside the limits. The name and the rows
    // are valid, so the count must be what is refused.
    expect_invalid([] { SampledPattern("p", "d", {}); }, kBadCount);
    expect_invalid([] { SampledPattern("p", "d", rows(65536)); }, kBadCount);

    const SampledPattern one("p", "d", rows(1, {0.25, 0.0, 0.0}));
    EXPECT_EQ(one.period_pips(), 1);
    EXPECT_EQ(one.info().period_pips, 1);

    const SampledPattern most("p", "d", rows(65535));
    EXPECT_EQ(most.period_pips(), 65535);
    EXPECT_EQ(most.info().period_pips, 65535);
}

// One coordinate value and whether the constructor should take it.
struct CoordinateCase {
    double value;
    bool valid;
    friend void PrintTo(const CoordinateCase& c, std::ostream* os) {
        *os << (c.valid ? "valid " : "invalid ") << ::testing::PrintToString(c.value);
    }
};

class PatternCoordinate : public ::testing::TestWithParam<CoordinateCase> {};

// Each value is tried on each axis, in the last of several samples so that the
// whole pass is exercised.
TEST_P(PatternCoordinate, MustBeFiniteAndWithinUnitRange) {
    const CoordinateCase& c = GetParam();
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        // Rebuilt for each axis, so exactly one coordinate out of fifteen is the value under test
        // and the rest are valid.
        std::vector<Offset3> s = rows(5, {0.5, -0.5, 0.25});
        // Points into s, so s must not be resized before the value is written.
        double* target = axis == 0 ? &s.back().x : axis == 1 ? &s.back().y : &s.back().z;
        *target = c.value;
        if (c.valid) {
            const SampledPattern p("p", "d", s);
            const Offset3 got = p.sample(4);
            const double read = axis == 0 ? got.x : axis == 1 ? got.y : got.z;
            // Compares bits, so -0.0 must keep its sign and the smallest subnormal must not be
            // flushed to zero.
            EXPECT_TRUE(same_bits(read, c.value));
        } else {
            expect_invalid([&] { SampledPattern("p", "d", s); }, kBadSample);
        }
    }
}

// The two nextafter cases just outside the range show that the limits have no tolerance. NaN needs
// its own cases because it compares false with everything: a test for "below -1 or above 1" would
// let it through.
INSTANTIATE_TEST_SUITE_P(
    Table, PatternCoordinate,
    ::testing::Values(CoordinateCase{1.0, true}, CoordinateCase{-1.0, true}, CoordinateCase{0.0, true},
                      CoordinateCase{-0.0, true}, CoordinateCase{std::nextafter(1.0, 0.0), true},
                      CoordinateCase{std::numeric_limits<double>::denorm_min(), true},
                      CoordinateCase{std::nextafter(1.0, 2.0), false},
                      CoordinateCase{std::nextafter(-1.0, -2.0), false}, CoordinateCase{1.5, false},
                      CoordinateCase{-2.0, false}, CoordinateCase{std::numeric_limits<double>::max(), false},
                      CoordinateCase{std::numeric_limits<double>::lowest(), false},
                      CoordinateCase{std::numeric_limits<double>::infinity(), false},
                      CoordinateCase{-std::numeric_limits<double>::infinity(), false},
                      CoordinateCase{std::numeric_limits<double>::quiet_NaN(), false},
                      CoordinateCase{-std::numeric_limits<double>::quiet_NaN(), false}));

TEST(SampledPatternOrder, FirstFailingCheckDecides) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Name before count and samples.
    expect_invalid([] { SampledPattern("", "d", {}); }, kBadName);
    // The inputs here break two or three rules at once, so the message shows which check ran
    // first. In this one the name has a capital and the rows contain a NaN.
    expect_invalid([&] { SampledPattern("Bad", "d", rows(3, {nan, 0, 0})); }, kBadName);
    expect_invalid([] { SampledPattern(std::string(129, 'a'), "d", rows(65536)); }, kBadName);
    // Count before samples.
    expect_invalid([&] { SampledPattern("p", "d", rows(65536, {nan, 2.0, 0})); }, kBadCount);
}

// ---------------------------------------------------------------------------
// Dimensions, read through info().

struct DimensionCase {
    // A set of rows and the number of dimensions that info() should report for it.
    const char* what;
    std::vector<Offset3> samples;
    int dimensions;
    friend void PrintTo(const DimensionCase& c, std::ostream* os) { *os << c.what; }
};

class PatternDimensions : public ::testing::TestWithParam<DimensionCase> {};

TEST_P(PatternDimensions, CountsLeadingAxesFromTheSamples) {
    const DimensionCase& c = GetParam();
    SCOPED_TRACE(c.what);
    const SampledPattern p("p", "d", c.samples);
    EXPECT_EQ(p.info().dimensions, c.dimensions);
}

// The result is the highest axis with a non-zero value in any row, not the number of axes in use:
// z without y gives 3, and y with x all zero gives 2. It is never below 1, even when all rows are
// zero. Negative zero counts as zero, while values as small as 1e-300 or the smallest subnormal
// count as non-zero.
INSTANTIATE_TEST_SUITE_P(
    Table, PatternDimensions,
    ::testing::Values(
        DimensionCase{"all zero", {{0, 0, 0}, {0, 0, 0}}, 1},
        DimensionCase{"x only", {{1, 0, 0}, {-1, 0, 0}}, 1},
        DimensionCase{"negative zeros", {{-0.0, -0.0, -0.0}, {0.5, -0.0, -0.0}}, 1},
        DimensionCase{"y somewhere", {{0, 0, 0}, {0, 0, 0}, {0, 0.1, 0}}, 2},
        DimensionCase{"y only, x zero", {{0, -1, 0}}, 2},
        DimensionCase{"z without y", {{0.3, 0, 0}, {0, 0, 0.2}}, 3},
        DimensionCase{"z then y later", {{0, 0, -0.5}, {0, 0.5, 0}, {0, 0.5, 0}}, 3},
        DimensionCase{"y then z", {{0, 0.5, 0}, {0, 0, 1e-300}}, 3},
        DimensionCase{"smallest y", {{0, std::numeric_limits<double>::denorm_min(), 0}}, 2}));

// ---------------------------------------------------------------------------
// Sampling and info.

TEST(SampledPatternSample, WrapsEveryPipIntoThePeriod) {
    const std::vector<Offset3> s = {{0.1, 0, 0}, {0.2, 0, 0}, {0.3, 0, 0}, {0.4, 0, 0}};
    const SampledPattern p("four", "Four rows", s);
    // Negative pips wrap upwards: -5 + 8 = 3. A plain % would give -1 for both -1 and -5, which is
    // no row. INT_MAX leaves 3 when divided by 4, and INT_MIN divides evenly, so it gives row 0
    // and INT_MIN + 1 gives row 1.
    const struct {
        int pip;
        int row;
    } cases[] = {{0, 0},  {1, 1},  {3, 3},  {4, 0},       {5, 1},       {-1, 3},
                 {-4, 0}, {-5, 3}, {400, 0}, {INT_MAX, 3}, {INT_MIN, 0}, {INT_MIN + 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pip);
        const Offset3 got = p.sample(c.pip);
        EXPECT_EQ(got.x, s[c.row].x);
        EXPECT_EQ(got.y, 0.0);
        EXPECT_EQ(got.z, 0.0);
    }
}

TEST(SampledPatternSample, ReturnsStoredRowsUnchanged) {
    // Both range limits, a negative zero and values with many digits: any rounding, narrowing to
    // float or loss of sign would change the bits.
    const std::vector<Offset3> s = {{-1.0, 1.0, -0.0}, {0.123456789012, -0.987654321098, 1.0}};
    const SampledPattern p("exact", "", s);
    for (int i = 0; i < 2; ++i) {
        const Offset3 got = p.sample(i);
        EXPECT_TRUE(same_bits(got.x, s[i].x));
        EXPECT_TRUE(same_bits(got.y, s[i].y));
        EXPECT_TRUE(same_bits(got.z, s[i].z));
    }
}

TEST(SampledPatternInfo, ViewsThePatternsOwnStrings) {
    // The length is given because construction from a plain literal would stop at the NUL. The 12
    // bytes are "free ", 0xff, NUL and " kept".
    const std::string text("free \xff\0 kept", 12);  // free text: any bytes, NUL included
    const SampledPattern p("wiggle", text, rows(7, {0, 0.5, 0}));
    const velmora::RudimentInfo info = p.info();
    // The same address, not just the same text: info() hands out views, so they're only usable
    // while the pattern is alive and unchanged.
    EXPECT_EQ(info.name.data(), p.name().data());
    EXPECT_EQ(info.name.size(), p.name().size());
    EXPECT_EQ(info.description.data(), p.description().data());
    EXPECT_EQ(info.description, text);
    EXPECT_EQ(info.period_pips, 7);
    EXPECT_EQ(info.dimensions, 2);

    const SampledPattern empty_description("e", std::string(), rows(1));
    EXPECT_TRUE(empty_description.description().empty());
    EXPECT_TRUE(empty_description.info().description.empty());
}

TEST(SampledPatternOwnership, StringsAreMovedInNotCopied) {
    // Both strings are long enough to be held on the heap, where a move passes on the buffer and
    // its address stays the same. A copy anywhere on the way into the pattern would change the
    // address.
    std::string name(100, 'n');
    std::string description(300, 'd');
    const char* name_storage = name.data();
    const char* description_storage = description.data();
    const SampledPattern p(std::move(name), std::move(description), rows(2));
    EXPECT_EQ(p.name().data(), name_storage);
    EXPECT_EQ(p.description().data(), description_storage);
}

TEST(SampledPatternOwnership, CopiesAreIndependent) {
    SampledPattern original("orig", "Original", {{0.5, 0, 0}, {-0.5, 0, 0}});
    const SampledPattern copy = original;
    // The copy's view must point at the copy's own string, not still at the original's.
    EXPECT_NE(copy.info().name.data(), original.info().name.data());
    // Overwrites name, description, rows and dimensions (3 now, through z), so anything the copy
    // shared with the original would show in the checks below.
    original = SampledPattern("other", "Other", {{0, 0, 1.0}});
    EXPECT_EQ(copy.name(), "orig");
    EXPECT_EQ(copy.description(), "Original");
    EXPECT_EQ(copy.period_pips(), 2);
    EXPECT_EQ(copy.sample(1).x, -0.5);
    EXPECT_EQ(copy.info().dimensions, 1);
    EXPECT_EQ(original.info().dimensions, 3);
}

// Checks that p is moved-from: sample throws std::logic_error exactly, and
// info reports a period of 0.
void expect_moved_from(const SampledPattern& p) {
    EXPECT_EQ(p.period_pips(), 0);
    EXPECT_EQ(p.info().period_pips, 0);
    // With a period of 0, wrapping the pip would divide by zero, so the refusal has to come before
    // the wrap for any pip, including 0.
    for (const int pip : {0, 1, -1, INT_MIN}) {
        try {
            p.sample(pip);
            ADD_FAILURE() << "sampling a moved-from pattern did not throw";
        } catch (const std::logic_error& e) {
            // The handler also catches classes derived from std::logic_error, such as
            // std::invalid_argument. Comparing the dynamic type rules those out.
            EXPECT_EQ(typeid(e), typeid(std::logic_error));
            EXPECT_EQ(std::string(e.what()), "Cannot sample a moved-from pattern");
        }
    }
}

TEST(SampledPatternMove, MovedFromPatternRefusesToSample) {
    SampledPattern a("moved", "Moved", {{0.5, 0.5, 0}, {0.25, 0, 0}});
    const SampledPattern b = std::move(a);
    // Using a after the move is deliberate: its emptied state is what is being tested.
    expect_moved_from(a);
    EXPECT_EQ(b.period_pips(), 2);
    // Pip 3 wraps to row 1 in a pattern of two rows, so the rows and the period arrived together.
    EXPECT_EQ(b.sample(3).x, 0.25);
    EXPECT_EQ(b.info().dimensions, 2);

    SampledPattern c("assigned", "Assigned", rows(3));
    SampledPattern d("target", "Target", rows(1));
    // Move assignment is separate from move construction and must empty its source as well. The
    // target goes from 1 row to 3, so its old period can't have survived.
    d = std::move(c);
    expect_moved_from(c);
    EXPECT_EQ(d.name(), "assigned");
    EXPECT_EQ(d.period_pips(), 3);
}

}  // namespace
