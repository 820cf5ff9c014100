// The eight motion rudiments. Every operation is written in the order that
// fixes its result bit for bit; do not rearrange the arithmetic.
#include <velmora/rudiments.hpp>

#include <array>
#include <cmath>

namespace velmora {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kFourPi = 12.566370614359172;
constexpr double kHalfPi = 1.5707963267948966;

// Smoothstep in the form (3 - 2t) t^2, placed as (to - from) * e + from.
inline double ease(double t) { return (3.0 - (t + t)) * (t * t); }
inline double place(double from, double to, double e) { return (to - from) * e + from; }

// Each pair is the start and end x of one 32-pip quarter. A pair starts where the one before it
// ends, and the last returns to -1, so x has no jump, even across the wrap.
constexpr std::array<std::array<double, 2>, 4> kStepTouchTargets{{
    {-1.0, 0.0}, {0.0, 1.0}, {1.0, 0.0}, {0.0, -1.0}}};

constexpr std::array<std::array<double, 2>, 4> kBoxCorners{{
    {-1.0, -1.0}, {1.0, -1.0}, {1.0, 1.0}, {-1.0, 1.0}}};

struct Keyframe {
    int pip;
    double x;
    double y;
};

// Pips must rise strictly, since the table divides by their differences, and run from 0 to
// kClayPeriod. The keyframe at 256 gets no row of its own: it repeats the pose of pip 0, which
// closes the loop.
constexpr std::array<Keyframe, 14> kClayKeyframes{{
    {0, 0.0 / 14.0, 0.0},
    {23, 2.0 / 14.0, -0.1},
    {33, 13.0 / 14.0, -0.8},
    {49, 5.0 / 14.0, -0.4},
    {87, -3.0 / 14.0, 0.2},
    {100, -14.0 / 14.0, 0.9},
    {118, -5.0 / 14.0, 0.5},
    {154, 1.0 / 14.0, 0.0},
    {169, 12.0 / 14.0, 1.0},
    {187, 4.0 / 14.0, 0.5},
    {215, -2.0 / 14.0, -0.2},
    {228, -10.0 / 14.0, -0.9},
    {243, -3.0 / 14.0, -0.3},
    {256, 0.0 / 14.0, 0.0},
}};

constexpr int kClayPeriod = 256;

// Filled once by a static initialiser when the library is loaded; read-only afterwards.
struct ClayTable {
    std::array<Offset3, kClayPeriod> rows{};

    ClayTable() {
        std::size_t s = 0;
        for (int i = 0; i < kClayPeriod; ++i) {
            // A row on a keyframe pip ends the segment that reaches it (t = 1).
            while (i > kClayKeyframes[s + 1].pip) {
                // Since i stops at 255 and the last keyframe is at 256, s + 1 stays inside the
                // array. Row 23 still belongs to segment 0, and row 24 moves to segment 1 with t =
                // 0.1.
                ++s;
            }
            const Keyframe& a = kClayKeyframes[s];
            const Keyframe& b = kClayKeyframes[s + 1];
            // The casts keep the fraction that integer division would drop: row 28 gives 5 / 10 =
            // 0.5.
            const double t = static_cast<double>(i - a.pip) / static_cast<double>(b.pip - a.pip);
            const double e = ease(t);
            rows[static_cast<std::size_t>(i)] = {place(a.x, b.x, e), place(a.y, b.y, e), 0.0};
        }
    }
};

const ClayTable clay_table;

}  // namespace

Offset3 bounce(int pip) noexcept {
    const double p = wrap_pip(pip, 64);
    // A triangle wave: x is -1 at pip 0, 0 at 16, 1 at 32 and 0 again at 48.
    return {1.0 - (std::fabs((p * 0.015625) - 0.5) * 4.0), 0.0, 0.0};
}

Offset3 sway(int pip) noexcept {
    const double p = wrap_pip(pip, 128);
    return {std::sin((p * 0.0078125) * kTwoPi), 0.0, 0.0};
}

Offset3 circle(int pip) noexcept {
    const double p = wrap_pip(pip, 64);
    // The quarter turn taken off starts the circle at its lowest point, about (0, -1); pip 16 is
    // near (1, 0).
    const double a = ((p * 0.015625) * kTwoPi) - kHalfPi;
    return {std::cos(a), std::sin(a), 0.0};
}

Offset3 figure_eight(int pip) noexcept {
    const double p = wrap_pip(pip, 128);
    const double a = (p * 0.0078125) * kTwoPi;
    return {std::sin(a), std::sin(a + a), 0.0};
}

Offset3 step_touch(int pip) noexcept {
    const int p = wrap_pip(pip, 128);
    const auto& seg = kStepTouchTargets[static_cast<std::size_t>(p / 32)];
    const double t = (p % 32) * 0.03125;
    const double e = ease(t);
    // y dips along half a sine in each quarter, on the uneased t. Pip 48 has t = 0.5, giving x =
    // 0.5 and y = -0.35.
    return {place(seg[0], seg[1], e), -(std::sin(t * kPi) * 0.35), 0.0};
}

Offset3 box_step(int pip) noexcept {
    const int p = wrap_pip(pip, 256);
    const int side = p / 64;
    const auto& from = kBoxCorners[static_cast<std::size_t>(side)];
    // The remainder leads side 3 back to corner 0, so pip 224 lies midway at (-1, 0).
    const auto& to = kBoxCorners[static_cast<std::size_t>((side + 1) % 4)];
    const double t = (p % 64) * 0.015625;
    const double e = ease(t);
    return {place(from[0], to[0], e), place(from[1], to[1], e), 0.0};
}

Offset3 helix(int pip) noexcept {
    const double t = wrap_pip(pip, 256) * 0.00390625;
    // x and y make two turns while z makes one sine cycle: pip 64 is near (-1, 0, 1).
    const double a = t * kFourPi;
    return {std::cos(a), std::sin(a), std::sin(t * kTwoPi)};
}

Offset3 clay_background(int pip) noexcept {
    return clay_table.rows[static_cast<std::size_t>(wrap_pip(pip, kClayPeriod))];
}

}  // namespace velmora
