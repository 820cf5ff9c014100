// The pip time base and the fifteen procedural rudiments.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>
#include <tuple>

#include <velmora/catalogue.hpp>
#include <velmora/rudiments.hpp>

namespace {

using velmora::Offset3;
using velmora::wrap_pip;
using Rudiment = Offset3 (*)(int);

// Bitwise equality of doubles, so that 0.0 and -0.0 are told apart.
::testing::AssertionResult same_bits(const Offset3& got, const Offset3& want) {
    const auto bits_equal = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    if (bits_equal(got.x, want.x) && bits_equal(got.y, want.y) && bits_equal(got.z, want.z)) {
        return ::testing::AssertionSuccess();
    }
    // Hexfloat prints every bit of the value, so a difference in the last place is visible where
    // rounded decimals would look equal.
    return ::testing::AssertionFailure() << std::hexfloat << "got (" << got.x << ", " << got.y << ", " << got.z
                                         << ") want (" << want.x << ", " << want.y << ", " << want.z << ")";
}

TEST(WrapPip, FlooredRemainder) {
    // Each entry is pip, period and expected result. C++ rounds division toward zero, so -65 % 64
    // is -1 and needs one period added to give 63; likewise INT_MIN % 3 is -2 and becomes 1. A
    // period of zero or less gives 0, which also keeps INT_MIN away from a division by -1, whose
    // quotient doesn't fit in an int.
    const std::tuple<int, int, int> cases[] = {
        {-1, 64, 63},       {64, 64, 0},          {-65, 64, 63},      {-128, 128, 0},
        {5, 0, 0},          {5, -3, 0},           {INT_MAX, 64, 63},  {INT_MIN, 64, 0},
        {INT_MIN, 3, 1},    {INT_MIN, INT_MAX, INT_MAX - 1},           {INT_MAX, INT_MAX, 0},
        {INT_MIN, -1, 0},   {0, 1, 0},            {7, 1, 0},          {100, 256, 100},
    };
    for (const auto& [pip, period, want] : cases) {
        EXPECT_EQ(wrap_pip(pip, period), want) << "pip " << pip << " period " << period;
    }
    // Evaluated by the compiler, so the build breaks if wrap_pip stops being constexpr.
    static_assert(wrap_pip(-1, 64) == 63, "usable in constant expressions");
    static_assert(velmora::PIPS_PER_BEAT == 64);
}

// One expected value, with both the function and the name that sample() has to resolve to it.
struct Expected {
    const char* name;
    Rudiment f;
    int pip;
    // Some entries call std::sin or std::cos on a literal instead of stating a number. The double
    // nearest to pi isn't pi, so its sine is about 1.2e-16 and not 0, and calling the library
    // keeps the expected bits in step with the platform. The -0.0 entries matter too, as the
    // comparison is by bits.
    Offset3 want;
};

// Values fixed bit for bit by the order of operations of each rudiment.
const Expected kExpected[] = {
    {"bounce", velmora::bounce, 0, {-1.0, 0.0, 0.0}},
    {"bounce", velmora::bounce, 16, {0.0, 0.0, 0.0}},
    {"bounce", velmora::bounce, 32, {1.0, 0.0, 0.0}},
    {"bounce", velmora::bounce, 63, {-0.9375, 0.0, 0.0}},
    {"bounce", velmora::bounce, -32, {1.0, 0.0, 0.0}},
    {"sway", velmora::sway, 32, {1.0, 0.0, 0.0}},
    {"sway", velmora::sway, 96, {-1.0, 0.0, 0.0}},
    {"sway", velmora::sway, 64, {std::sin(3.141592653589793), 0.0, 0.0}},
    {"circle", velmora::circle, 0, {std::cos(-1.5707963267948966), -1.0, 0.0}},
    {"circle", velmora::circle, 16, {1.0, 0.0, 0.0}},
    {"figure_eight", velmora::figure_eight, 16, {0.7071067811865475, 1.0, 0.0}},
    {"step_touch", velmora::step_touch, 0, {-1.0, -0.0, 0.0}},
    {"step_touch", velmora::step_touch, 16, {-0.5, -0.35, 0.0}},
    {"step_touch", velmora::step_touch, 32, {0.0, -0.0, 0.0}},
    {"step_touch", velmora::step_touch, 64, {1.0, -0.0, 0.0}},
    {"box_step", velmora::box_step, 0, {-1.0, -1.0, 0.0}},
    {"box_step", velmora::box_step, 32, {0.0, -1.0, 0.0}},
    {"box_step", velmora::box_step, 64, {1.0, -1.0, 0.0}},
    {"box_step", velmora::box_step, 128, {1.0, 1.0, 0.0}},
    {"box_step", velmora::box_step, 192, {-1.0, 1.0, 0.0}},
    {"helix", velmora::helix, 0, {1.0, 0.0, 0.0}},
    {"helix", velmora::helix, 64, {-1.0, std::sin(3.141592653589793), 1.0}},
    {"clay_background", velmora::clay_background, 0, {0.0, 0.0, 0.0}},
    {"clay_background", velmora::clay_background, 256, {0.0, 0.0, 0.0}},
    {"clay_background", velmora::clay_background, 23, {0.14285714285714285, -0.1, 0.0}},
    {"clay_background", velmora::clay_background, 100, {-1.0, 0.8999999999999999, 0.0}},
    {"clay_background", velmora::clay_background, 49, {0.3571428571428572, -0.4, 0.0}},
    {"single_stroke_roll", velmora::single_stroke_roll, 0, {0.0, 0.0, 0.0}},
    {"single_stroke_roll", velmora::single_stroke_roll, 4, {0.92, -0.6624, 0.0}},
    {"single_stroke_roll", velmora::single_stroke_roll, 12, {-0.92, -0.6624, 0.0}},
    {"single_stroke_roll", velmora::single_stroke_roll, -60, {0.92, -0.6624, 0.0}},
    {"double_stroke_roll", velmora::double_stroke_roll, 4, {0.88, -0.6335999999999999, 0.0}},
    {"double_stroke_roll", velmora::double_stroke_roll, 12, {0.72, -0.5184, 0.0}},
    {"multiple_bounce_roll", velmora::multiple_bounce_roll, 3, {0.92, -0.6624, 0.0}},
    {"multiple_bounce_roll", velmora::multiple_bounce_roll, 35, {-0.92, -0.6624, 0.0}},
    {"single_paradiddle", velmora::single_paradiddle, 4, {1.0, -0.72, 0.0}},
    {"single_paradiddle", velmora::single_paradiddle, 36, {-1.0, -0.72, 0.0}},
    {"single_paradiddle", velmora::single_paradiddle, 68, {1.0, -0.72, 0.0}},
    {"single_paradiddle", velmora::single_paradiddle, 124, {-0.72, -0.5184, 0.0}},
    {"flam", velmora::flam, 5, {-0.34, -0.24480000000000002, 0.0}},
    {"flam", velmora::flam, 12, {0.9, -0.648, 0.0}},
    {"drag", velmora::drag, 17, {0.88, -0.6335999999999999, 0.0}},
    {"five_stroke_roll", velmora::five_stroke_roll, 43, {1.0, -0.72, 0.0}},
    {"five_stroke_roll", velmora::five_stroke_roll, 107, {-1.0, -0.72, 0.0}},
    {"five_stroke_roll", velmora::five_stroke_roll, 56, {0.0, 0.0, 0.0}},
};

TEST(Rudiments, StatedValuesBitForBit) {
    for (const Expected& e : kExpected) {
        EXPECT_TRUE(same_bits(e.f(e.pip), e.want)) << e.name << " at pip " << e.pip;
        // The lookup by name must give the same bits as the direct call, so a name tied to the
        // wrong function fails here even when the function itself is right.
        EXPECT_TRUE(same_bits(velmora::sample(e.name, e.pip), e.want)) << "sample(" << e.name << ", " << e.pip << ")";
    }
}

TEST(Rudiments, CircleStartsJustOffZero) {
    const Offset3 o = velmora::circle(0);
    // The x at pip 0 is the cosine of the double nearest to -pi/2, about 6.1e-17. Replacing it
    // with a neat zero would change the stated bits.
    EXPECT_NE(o.x, 0.0);
    EXPECT_NEAR(o.x, 6.123233995736766e-17, 1e-30);
    // The expected numbers are given to six decimals, so the tolerance is half a unit in the
    // sixth.
    EXPECT_NEAR(velmora::clay_background(1).x, 0.000787, 5e-7);
    EXPECT_NEAR(velmora::clay_background(1).y, -0.000551, 5e-7);
}

TEST(Rudiments, StepTouchLastPipBeforeWrap) {
    // Pip -1 wraps to 127 in the 128-pip period, one pip before the start at -1. The value is
    // exactly 47/16384 short of -1, which equals 3t^2 - 2t^3 at t = 1/32. It is a binary fraction,
    // so an exact comparison works.
    EXPECT_EQ(velmora::step_touch(-1).x, -0.99713134765625);
}

// What the range and period checks need for one rudiment. The dimensions count, from x onward, the
// axes that may move; the remaining ones must stay zero.
struct Procedural {
    const char* name;
    Rudiment f;
    int period;
    int dimensions;
};

// The order matters. DrumsStayWithinTheirReach skips the first eight entries by position, so
// adding or removing a motion rudiment means changing that offset as well.
const Procedural kProcedural[] = {
    {"bounce", velmora::bounce, 64, 1},
    {"sway", velmora::sway, 128, 1},
    {"circle", velmora::circle, 64, 2},
    {"figure_eight", velmora::figure_eight, 128, 2},
    {"step_touch", velmora::step_touch, 128, 2},
    {"box_step", velmora::box_step, 256, 2},
    {"helix", velmora::helix, 256, 3},
    {"clay_background", velmora::clay_background, 256, 2},
    {"single_stroke_roll", velmora::single_stroke_roll, 64, 2},
    {"double_stroke_roll", velmora::double_stroke_roll, 64, 2},
    {"multiple_bounce_roll", velmora::multiple_bounce_roll, 64, 2},
    {"single_paradiddle", velmora::single_paradiddle, 128, 2},
    {"flam", velmora::flam, 64, 2},
    {"drag", velmora::drag, 64, 2},
    {"five_stroke_roll", velmora::five_stroke_roll, 128, 2},
};

TEST(Rudiments, PeriodicInBothDirectionsAndWithinRange) {
    for (const Procedural& r : kProcedural) {
        for (int p = 0; p < r.period; ++p) {
            const Offset3 base = r.f(p);
            for (int k : {-3, -1, 1, 7, 1000}) {
                // Bit equality holds only if the pip is reduced to its period in integers before
                // any floating-point work. An angle computed from the raw pip would drift in its
                // last bits at k = 1000.
                EXPECT_TRUE(same_bits(r.f(p + k * r.period), base)) << r.name << " pip " << p << " k " << k;
            }
            for (double v : {base.x, base.y, base.z}) {
                // Written as two comparisons that must both hold, so NaN fails as well. ASSERT
                // ends the whole test at the first bad value.
                ASSERT_TRUE(v >= -1.0 && v <= 1.0) << r.name << " pip " << p;
            }
            if (r.dimensions < 3) {
                // EXPECT_EQ compares by value, so an unused axis may hold -0.0.
                EXPECT_EQ(base.z, 0.0) << r.name;
            }
            if (r.dimensions < 2) {
                EXPECT_EQ(base.y, 0.0) << r.name;
            }
        }
        // The extreme pips land where the wrapping rule puts them.
        EXPECT_TRUE(same_bits(r.f(INT_MIN), r.f(wrap_pip(INT_MIN, r.period)))) << r.name;
        EXPECT_TRUE(same_bits(r.f(INT_MAX), r.f(wrap_pip(INT_MAX, r.period)))) << r.name;
    }
}

TEST(Rudiments, MultipleBounceRollRestsInItsGaps) {
    // The 64-pip period falls into two halves of 32 pips, and the last 8 of each are silent: 24 to
    // 31 and 56 to 63. Comparing by bits asks for positive zeros on all three axes.
    for (int p = 24; p < 32; ++p) {
        EXPECT_TRUE(same_bits(velmora::multiple_bounce_roll(p), {0.0, 0.0, 0.0})) << p;
        EXPECT_TRUE(same_bits(velmora::multiple_bounce_roll(p + 32), {0.0, 0.0, 0.0})) << p + 32;
    }
}

TEST(Rudiments, DrumsStayWithinTheirReach) {
    // The seven drum rudiments follow the eight motion rudiments in the table.
    for (auto r = std::begin(kProcedural) + 8; r != std::end(kProcedural); ++r) {
        for (int p = 0; p < r->period; ++p) {
            const Offset3 o = r->f(p);
            EXPECT_LE(std::fabs(o.x), 1.0) << r->name << " pip " << p;
            // In the drum entries of kExpected, y is -0.72 times the size of x: 0.92 goes with
            // -0.6624 and 1.0 with -0.72. As x stays within 1, -0.72 is the lowest y, and y never
            // rises above zero.
            EXPECT_GE(o.y, -0.72) << r->name << " pip " << p;
            EXPECT_LE(o.y, 0.0) << r->name << " pip " << p;
        }
    }
}

}  // namespace
