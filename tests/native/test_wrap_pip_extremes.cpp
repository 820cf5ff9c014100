// wrap_pip at periods near the largest int and pips far from zero on both
// sides, against a floored modulus computed in 64 bits.
#include <velmora/time.hpp>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace {

using velmora::wrap_pip;

// Fixed at compile time as well: wrap_pip is constexpr.
static_assert(wrap_pip(INT_MAX, INT_MAX) == 0);
static_assert(wrap_pip(INT_MAX - 1, INT_MAX) == INT_MAX - 1);
// A negative remainder lies between -period and 0, so adding the period once can't overflow, even
// for INT_MAX.
static_assert(wrap_pip(-1, INT_MAX) == INT_MAX - 1);
static_assert(wrap_pip(INT_MIN, INT_MAX) == INT_MAX - 1);
static_assert(wrap_pip(INT_MIN + 1, INT_MAX) == 0);
static_assert(wrap_pip(INT_MAX, INT_MAX - 1) == 1);
// The period is 2^31 - 2, so INT_MIN leaves a remainder of -2, and adding the period gives INT_MAX
// - 3.
static_assert(wrap_pip(INT_MIN, INT_MAX - 1) == INT_MAX - 3);
static_assert(wrap_pip(INT_MIN, 1) == 0 && wrap_pip(INT_MAX, 1) == 0);
static_assert(wrap_pip(INT_MIN, 2) == 0 && wrap_pip(INT_MAX, 2) == 1);
// 65536 leaves 1 modulo 65535, so 2^31 = 32768 * 65536 leaves 32768. INT_MIN therefore gives
// -32768 + 65535 = 32767, and INT_MAX gives 32768 - 1, the same value.
static_assert(wrap_pip(INT_MIN, 65535) == 32767 && wrap_pip(INT_MAX, 65535) == 32767);
static_assert(wrap_pip(INT_MIN, INT_MIN) == 0 && wrap_pip(INT_MAX, INT_MIN) == 0);
static_assert(wrap_pip(INT_MIN, 0) == 0 && wrap_pip(INT_MAX, -1) == 0);

// The reference needs a positive period. Both arguments are widened to 64 bits, so neither INT_MIN
// nor the added period can overflow.
std::int64_t floored(std::int64_t pip, std::int64_t period) {
    const std::int64_t r = pip % period;
    return r < 0 ? r + period : r;
}

TEST(WrapPipExtremes, MatchesTheFlooredModulusNearTheLargestPeriods) {
    // Above 2^30 the familiar form (pip % period + period) % period can pass INT_MAX in int
    // arithmetic, so the periods sit on both sides of that point.
    const std::vector<int> periods = {1, 2, 3, 64, 65535, 65536, 1 << 30, INT_MAX / 2, INT_MAX / 2 + 1,
                                      INT_MAX - 2, INT_MAX - 1, INT_MAX};
    std::vector<int> pips = {0, 1, -1, 2, -2, 63, -63, 64, -64, 65535, -65535, INT_MAX / 2, -(INT_MAX / 2),
                             INT_MAX / 2 + 1, -(INT_MAX / 2) - 1, INT_MAX / 2 + 2, -(INT_MAX / 2) - 2};
    for (int k = 0; k <= 3; ++k) {
        pips.push_back(INT_MAX - k);
        pips.push_back(INT_MIN + k);
    }
    for (int period : periods) {
        for (int pip : pips) {
            const int got = wrap_pip(pip, period);
            EXPECT_EQ(got, floored(pip, period)) << "pip " << pip << " period " << period;
            EXPECT_GE(got, 0);
            EXPECT_LT(got, period);
        }
    }
}

TEST(WrapPipExtremes, NonPositivePeriodsGiveZeroForExtremePips) {
    // Remainder by 0 is undefined, and so is INT_MIN % -1, so the period has to be tested before
    // any division.
    for (int period : {0, -1, -64, INT_MIN, INT_MIN + 1, -INT_MAX}) {
        for (int pip : {INT_MIN, INT_MIN + 1, -1, 0, 1, INT_MAX - 1, INT_MAX}) {
            EXPECT_EQ(wrap_pip(pip, period), 0) << "pip " << pip << " period " << period;
        }
    }
}

}  // namespace
