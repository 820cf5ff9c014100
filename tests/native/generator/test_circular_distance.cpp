// The generator's circular distance: the signed distance from c to i on a
// circle of n, in (-n/2, n/2], so that exactly half a circle away is +n/2
// from either side.
#include <gtest/gtest.h>

#include <cmath>

#include "blocks.hpp"

namespace {

using gen::circular_distance;

struct HalfWay {
    double i, c, n;
};

class CircularDistanceHalfWay : public ::testing::TestWithParam<HalfWay> {};

TEST_P(CircularDistanceHalfWay, IsPlusHalfFromEitherSide) {
    const HalfWay h = GetParam();
    EXPECT_EQ(circular_distance(h.i, h.c, h.n), h.n / 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CircularDistanceHalfWay,
    ::testing::Values(HalfWay{128, 0, 256}, HalfWay{0, 128, 256}, HalfWay{-128, 0, 256}, HalfWay{0, -128, 256},
                      HalfWay{384, 0, 256}, HalfWay{-384, 0, 256}, HalfWay{200, 72, 256}, HalfWay{72, 200, 256},
                      HalfWay{3, 0, 6}, HalfWay{0, 3, 6}, HalfWay{1.5, 0, 3}, HalfWay{0, 1.5, 3},
                      HalfWay{0.5, 0, 1}, HalfWay{0, 0.5, 1}));

TEST(CircularDistance, JustInsideHalfWayKeepsItsSign) {
    const double n = 256;
    EXPECT_EQ(circular_distance(127, 0, n), 127);
    EXPECT_EQ(circular_distance(0, 127, n), -127);
    EXPECT_EQ(circular_distance(129, 0, n), -127);
    EXPECT_EQ(circular_distance(0, 129, n), 127);
    const double below = std::nextafter(128.0, 0.0);
    EXPECT_EQ(circular_distance(below, 0, n), below);
    EXPECT_EQ(circular_distance(0, below, n), -below);
}

TEST(CircularDistance, EveryWholeDistanceLiesInTheHalfOpenRangeAndMatchesModulo) {
    for (int n : {1, 2, 3, 6, 7, 64, 96, 256, 257}) {
        for (int c = -n; c <= n; ++c) {
            for (int i = -2 * n; i <= 2 * n; ++i) {
                const double d = circular_distance(i, c, n);
                ASSERT_GT(d, -n / 2.0) << i << ' ' << c << ' ' << n;
                ASSERT_LE(d, n / 2.0) << i << ' ' << c << ' ' << n;
                const double k = (i - c - d) / n;  // a whole number of turns
                ASSERT_EQ(k, std::round(k)) << i << ' ' << c << ' ' << n;
            }
        }
    }
}

}  // namespace
