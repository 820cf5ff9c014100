// The seven drum rudiments: constant stroke lists rendered by one envelope.
#include <velmora/rudiments.hpp>

#include <cmath>
#include <cstddef>

namespace velmora {
namespace {

struct Stroke {
    int start;         // pip within the cycle at which the swing begins
    int hand;          // +1 right, -1 left: the sign of the x displacement
    double amplitude;  // height of the sin^2 bump
    int length;        // pips the swing lasts
};

constexpr double kPi = 3.141592653589793;

// Sum of sin^2 bumps: x carries the hand's sign, y always dips by 0.72 of the
// bump. A stroke that began late in the previous cycle still sounds at its start.
Offset3 stroke_envelope(int pip, int period, const Stroke* strokes, std::size_t count) noexcept {
    double sx = 0.0;
    double sy = 0.0;
    for (std::size_t k = 0; k < count; ++k) {
        const Stroke& s = strokes[k];
        const int c = wrap_pip(pip, period);
        const int d = wrap_pip(c - s.start, period);
        if (d < s.length) {
            const double b = std::sin((static_cast<double>(d) / static_cast<double>(s.length)) * kPi);
            const double w = (s.amplitude * b) * b;
            sy = sy - 0.72 * w;
            sx = w * static_cast<double>(s.hand) + sx;
        }
    }
    const auto limit = [](double v) { return v < -1.0 ? -1.0 : (v > 1.0 ? 1.0 : v); };
    return {limit(sx), limit(sy), 0.0};
}

template <std::size_t N>
Offset3 render(int pip, int period, const Stroke (&strokes)[N]) noexcept {
    return stroke_envelope(pip, period, strokes, N);
}

constexpr Stroke kSingleStrokeRoll[] = {
    {0, +1, 0.92, 8}, {8, -1, 0.92, 8}, {16, +1, 0.92, 8}, {24, -1, 0.92, 8},
    {32, +1, 0.92, 8}, {40, -1, 0.92, 8}, {48, +1, 0.92, 8}, {56, -1, 0.92, 8},
};

constexpr Stroke kDoubleStrokeRoll[] = {
    {0, +1, 0.88, 8}, {8, +1, 0.72, 8}, {16, -1, 0.88, 8}, {24, -1, 0.72, 8},
    {32, +1, 0.88, 8}, {40, +1, 0.72, 8}, {48, -1, 0.88, 8}, {56, -1, 0.72, 8},
};

constexpr Stroke kMultipleBounceRoll[] = {
    {0, +1, 0.92, 6}, {6, +1, 0.68, 6}, {12, +1, 0.48, 6}, {18, +1, 0.32, 6},
    {32, -1, 0.92, 6}, {38, -1, 0.68, 6}, {44, -1, 0.48, 6}, {50, -1, 0.32, 6},
};

constexpr Stroke kSingleParadiddle[] = {
    {0, +1, 1.0, 8}, {8, -1, 0.72, 8}, {16, +1, 0.72, 8}, {24, +1, 0.72, 8},
    {32, -1, 1.0, 8}, {40, +1, 0.72, 8}, {48, -1, 0.72, 8}, {56, -1, 0.72, 8},
    {64, +1, 1.0, 8}, {72, -1, 0.72, 8}, {80, +1, 0.72, 8}, {88, +1, 0.72, 8},
    {96, -1, 1.0, 8}, {104, +1, 0.72, 8}, {112, -1, 0.72, 8}, {120, -1, 0.72, 8},
};

constexpr Stroke kFlam[] = {
    {0, -1, 0.34, 10}, {5, +1, 0.9, 14}, {32, +1, 0.34, 10}, {37, -1, 0.9, 14},
};

constexpr Stroke kDrag[] = {
    {0, -1, 0.28, 8}, {5, -1, 0.32, 8}, {10, +1, 0.88, 14},
    {32, +1, 0.28, 8}, {37, +1, 0.32, 8}, {42, -1, 0.88, 14},
};

constexpr Stroke kFiveStrokeRoll[] = {
    {0, +1, 0.72, 9}, {8, +1, 0.62, 9}, {16, -1, 0.72, 9}, {24, -1, 0.62, 9}, {36, +1, 1.0, 14},
    {64, -1, 0.72, 9}, {72, -1, 0.62, 9}, {80, +1, 0.72, 9}, {88, +1, 0.62, 9}, {100, -1, 1.0, 14},
};

}  // namespace

Offset3 single_stroke_roll(int pip) noexcept { return render(pip, 64, kSingleStrokeRoll); }
Offset3 double_stroke_roll(int pip) noexcept { return render(pip, 64, kDoubleStrokeRoll); }
Offset3 multiple_bounce_roll(int pip) noexcept { return render(pip, 64, kMultipleBounceRoll); }
Offset3 single_paradiddle(int pip) noexcept { return render(pip, 128, kSingleParadiddle); }
Offset3 flam(int pip) noexcept { return render(pip, 64, kFlam); }
Offset3 drag(int pip) noexcept { return render(pip, 64, kDrag); }
Offset3 five_stroke_roll(int pip) noexcept { return render(pip, 128, kFiveStrokeRoll); }

}  // namespace velmora
