// The accent-pulse building blocks of the rhythmic families: the five voices,
// the rise-and-fall pulse shape, and rows summed round the period seam.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "blocks.hpp"

namespace {

using gen::accent_row;
using gen::accent_shape;
using gen::accent_voice;
using gen::AccentPulse;
using gen::AccentVoice;
using gen::Row;

// Widths chosen so that W r and W (1 - r) are exact: voice 0 (r = 0.4) at
// W = 10 rises over 4 pips and falls over 6; voice 1 (r = 0.6) rises over 6
// and falls over 4; voice 2 (r = 0.5, smoothstep) at W = 8 over 4 and 4.
const AccentVoice& v0 = accent_voice(0);
const AccentVoice& v1 = accent_voice(1);
const AccentVoice& v2 = accent_voice(2);

double rc(double s) { return 0.5 - 0.5 * std::cos(gen::pi * s); }

TEST(AccentVoices, DirectionsShapesAndRiseFractions) {
    const struct {
        Row vector;
        gen::Easing shape;
        double rise;
    } expected[] = {
        {{-0.31, -0.12, 0.0}, gen::raised_cosine, 0.4},
        {{0.29, -0.15, 0.0}, gen::raised_cosine, 0.6},
        {{0.08, 0.05, 0.32}, gen::smoothstep, 0.5},
        {{0.06, -0.32, 0.12}, gen::smoothstep, 1.0 / 3.0},
        {{-0.032, 0.24, -0.072}, gen::raised_cosine, 2.0 / 3.0},
    };
    for (int v = 0; v < 5; ++v) {
        EXPECT_EQ(accent_voice(v).vector, expected[v].vector) << "voice " << v;
        EXPECT_EQ(accent_voice(v).shape, expected[v].shape) << "voice " << v;
        EXPECT_EQ(accent_voice(v).rise, expected[v].rise) << "voice " << v;
    }
    EXPECT_THROW(accent_voice(5), gen::GenerationError);
    EXPECT_THROW(accent_voice(-1), gen::GenerationError);
}

TEST(AccentShape, ShapesReachZeroAndOneAtTheirEnds) {
    EXPECT_EQ(gen::raised_cosine(0.0), 0.0);
    EXPECT_EQ(gen::raised_cosine(1.0), 1.0);
    EXPECT_EQ(gen::smoothstep(0.0), 0.0);
    EXPECT_EQ(gen::smoothstep(1.0), 1.0);
}

TEST(AccentShape, IsOneAtThePeakForEveryVoice) {
    for (int v = 0; v < 5; ++v) {
        for (double width : {12.8, 16.0, 64.0 / 3.0, 24.0, 32.0}) {
            EXPECT_EQ(accent_shape(accent_voice(v), 0.0, width), 1.0) << "voice " << v << " width " << width;
        }
    }
}

TEST(AccentShape, IsZeroFromTheEdgesOutward) {
    for (int v = 0; v < 5; ++v) {
        const AccentVoice& voice = accent_voice(v);
        for (double width : {12.8, 16.0, 64.0 / 3.0, 24.0}) {
            const double before = width * voice.rise;
            const double after = width * (1.0 - voice.rise);
            for (double d : {-before, -before - 0.5, -before - 100.0, after, after + 0.5, after + 100.0}) {
                EXPECT_EQ(accent_shape(voice, d, width), 0.0) << "voice " << v << " width " << width << " d " << d;
            }
            // Just inside either edge the pulse has begun.
            EXPECT_GT(accent_shape(voice, -before + 1e-3, width), 0.0) << "voice " << v;
            EXPECT_GT(accent_shape(voice, after - 1e-3, width), 0.0) << "voice " << v;
        }
    }
}

struct ShapeCase {
    int voice;
    double width;
    double d;
    double f;
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << "voice " << c.voice << " width " << c.width << " d " << c.d;
}

class AccentShapeHalves : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(AccentShapeHalves, FollowTheRiseAndTheFall) {
    const ShapeCase& c = GetParam();
    EXPECT_EQ(accent_shape(accent_voice(c.voice), c.d, c.width), c.f) << "d " << c.d;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AccentShapeHalves,
    ::testing::Values(
        // voice 0 rises over 4 pips before the peak and falls over 6 after it
        ShapeCase{0, 10.0, -1.0, rc(0.75)}, ShapeCase{0, 10.0, -2.0, rc(0.5)}, ShapeCase{0, 10.0, -3.0, rc(0.25)},
        ShapeCase{0, 10.0, 3.0, rc(0.5)}, ShapeCase{0, 10.0, 1.5, rc(0.75)}, ShapeCase{0, 10.0, 6.5, 0.0},
        ShapeCase{0, 10.0, 4.5, rc(0.25)},
        // voice 1 the other way round: 6 before, 4 after
        ShapeCase{1, 10.0, -3.0, rc(0.5)}, ShapeCase{1, 10.0, -4.5, rc(0.25)},
        ShapeCase{1, 10.0, 2.0, rc(0.5)}, ShapeCase{1, 10.0, 4.5, 0.0},
        // voice 2 is a smoothstep over 4 and 4
        ShapeCase{2, 8.0, -1.0, 0.84375}, ShapeCase{2, 8.0, -2.0, 0.5}, ShapeCase{2, 8.0, -3.0, 0.15625},
        ShapeCase{2, 8.0, 1.0, 0.84375}, ShapeCase{2, 8.0, 2.0, 0.5}, ShapeCase{2, 8.0, 3.0, 0.15625}));

TEST(AccentShape, RiseAndFallAreUnequalAsTheVoiceSays) {
    // Five pips before the peak lies inside voice 1's rise of 6 but outside
    // voice 0's rise of 4; five pips after, the other way round.
    EXPECT_EQ(accent_shape(v0, -5.0, 10.0), 0.0);
    EXPECT_EQ(accent_shape(v1, -5.0, 10.0), rc(1.0 - 5.0 / 6.0));
    EXPECT_EQ(accent_shape(v0, 5.0, 10.0), rc(1.0 - 5.0 / 6.0));
    EXPECT_EQ(accent_shape(v1, 5.0, 10.0), 0.0);
}

Row times(const Row& v, double k) { return Row{v[0] * k, v[1] * k, v[2] * k}; }

TEST(AccentRow, PulsesWrapAcrossThePeriodSeam) {
    // A voice-2 pulse 8 pips wide peaking at pip 63 of 64 is non-zero from
    // 59 to 67 exclusive: rows 60 .. 63 and 0 .. 2.
    const std::vector<AccentPulse> late{{63.0, 1.0, 2, 8.0}};
    EXPECT_EQ(accent_row(late, 62, 64), times(v2.vector, 0.84375));
    EXPECT_EQ(accent_row(late, 63, 64), v2.vector);
    EXPECT_EQ(accent_row(late, 0, 64), times(v2.vector, 0.84375));
    EXPECT_EQ(accent_row(late, 1, 64), times(v2.vector, 0.5));
    EXPECT_EQ(accent_row(late, 2, 64), times(v2.vector, 0.15625));
    EXPECT_EQ(accent_row(late, 3, 64), (Row{0.0, 0.0, 0.0}));
    EXPECT_EQ(accent_row(late, 58, 64), (Row{0.0, 0.0, 0.0}));
    // One peaking at pip 1 reaches back to rows 62 and 63.
    const std::vector<AccentPulse> early{{1.0, 1.0, 2, 8.0}};
    EXPECT_EQ(accent_row(early, 63, 64), times(v2.vector, 0.5));
    EXPECT_EQ(accent_row(early, 61, 64), (Row{0.0, 0.0, 0.0}));
    EXPECT_EQ(accent_row(early, 62, 64), times(v2.vector, 0.15625));
}

TEST(AccentRow, RealPeakTimesAreNotRoundedToPips) {
    // Peaking at 63.5, the pulse is equally strong half a pip either side.
    const std::vector<AccentPulse> half{{63.5, 1.0, 2, 8.0}};
    EXPECT_EQ(accent_row(half, 63, 64), accent_row(half, 0, 64));
    EXPECT_LT(accent_row(half, 63, 64)[2], v2.vector[2]);
}

TEST(AccentRow, ExactlyHalfAPeriodAwayCountsAsAfterThePeak) {
    // Voice 0 at width 20 rises over 8 pips and falls over 12. In a period of
    // 16, rows 8 pips either side of the peak are the same row, reduced to
    // d = +8: inside the fall (8 < 12), on the edge of the rise.
    const std::vector<AccentPulse> wide{{0.0, 1.0, 0, 20.0}};
    EXPECT_EQ(gen::circular_distance(8.0, 0.0, 16.0), 8.0);
    EXPECT_EQ(gen::circular_distance(-8.0, 0.0, 16.0), 8.0);
    EXPECT_EQ(gen::circular_distance(24.0, 0.0, 16.0), 8.0);
    EXPECT_EQ(gen::circular_distance(0.0, 8.0, 16.0), 8.0);
    EXPECT_EQ(accent_row(wide, 8, 16), times(v0.vector, rc(1.0 - 8.0 / 12.0)));
    // One pip further the distance wraps to -7, on the rise.
    EXPECT_EQ(gen::circular_distance(9.0, 0.0, 16.0), -7.0);
    EXPECT_EQ(accent_row(wide, 9, 16), times(v0.vector, rc(1.0 - 7.0 / 8.0)));
}

TEST(AccentRow, OverlappingPulsesAddInOrder) {
    const std::vector<AccentPulse> both{{10.0, 0.5, 0, 10.0}, {12.0, 0.25, 2, 8.0}};
    const Row row = accent_row(both, 11, 64);
    const double f0 = rc(1.0 - 1.0 / 6.0);
    for (std::size_t a = 0; a < 3; ++a) {
        EXPECT_EQ(row[a], (0.0 + 0.5 * v0.vector[a] * f0) + 0.25 * v2.vector[a] * 0.84375) << "axis " << a;
    }
}

TEST(AccentPattern, TabulatesEveryRowOfItsPeriod) {
    const std::vector<AccentPulse> pulses{{0.0, 1.0, 0, 24.0}, {37.5, 0.6, 3, 32.0}};
    const gen::Pattern p = gen::accent_pattern("test_accents", "description", 96, 3, pulses);
    ASSERT_EQ(p.rows.size(), 96u);
    for (int i = 0; i < 96; ++i) {
        EXPECT_EQ(p.rows[static_cast<std::size_t>(i)], accent_row(pulses, i, 96)) << "row " << i;
    }
    EXPECT_EQ(p.rows[0], v0.vector);
}

}  // namespace
