// The rules of the fifteen procedural rudiments as functions of a real pip.
//
// Each rule takes p, the pip already reduced into [0, period) (a whole number
// for the library's own rudiments, any real in that range for the kit's
// fractional reading), and returns the offset there. The integer rudiments of
// motion.cpp and drums.cpp are these very functions called with a whole p, so
// the two readings cannot drift apart: at a whole p every operation below is
// the one that fixes the rudiment's result bit for bit (a whole p converted to
// double and the integer arithmetic it replaces give the same values), and
// between whole pips the same expressions run on the fractional p.
//
// The rules that take a sine or cosine are templates on its evaluator: the
// C library's (LibmTrig, the default, which fixes the integer rudiments) or
// PolyTrig (fast_sine.hpp), the straight-line one within about 5e-16 of it
// that the kit evaluates between whole pips, where the result must stay
// within 1e-9 of the formula and is not fixed bit for bit (at a whole pip the
// kit takes the rudiment's own row).
//
// Every operation is written in the order that fixes its result; do not
// rearrange the arithmetic.
#pragma once

#include <velmora/time.hpp>

#include "fast_sine.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <string_view>


namespace velmora {
namespace rules {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kFourPi = 12.566370614359172;
constexpr double kHalfPi = 1.5707963267948966;

// Smoothstep in the form (3 - 2t) t^2, placed as (to - from) * e + from.
inline double ease(double t) { return (3.0 - (t + t)) * (t * t); }
inline double place(double from, double to, double e) { return (to - from) * e + from; }

// ---------------------------------------------------------------------------
// Motion rudiments

inline constexpr std::array<std::array<double, 2>, 4> kStepTouchTargets{{
    {-1.0, 0.0}, {0.0, 1.0}, {1.0, 0.0}, {0.0, -1.0}}};

inline constexpr std::array<std::array<double, 2>, 4> kBoxCorners{{
    {-1.0, -1.0}, {1.0, -1.0}, {1.0, 1.0}, {-1.0, 1.0}}};

// Entry i (0 to 3) of a constant table of four pairs, column a: the same
// number a lookup gives, by selects between constants, which a loop over
// many pips vectorises (where a lookup would need a gather). The box step
// keeps its lookups: the compiler merges the selects of its corners into
// branches.
inline double pick(const std::array<std::array<double, 2>, 4>& table, int i, std::size_t a) noexcept {
    return i == 0 ? table[0][a] : (i == 1 ? table[1][a] : (i == 2 ? table[2][a] : table[3][a]));
}

struct Keyframe {
    int pip;
    double x;
    double y;
};

inline constexpr std::array<Keyframe, 14> kClayKeyframes{{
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

inline Offset3 bounce(double p) noexcept { return {1.0 - (std::fabs((p * 0.015625) - 0.5) * 4.0), 0.0, 0.0}; }

template <class Trig = LibmTrig>
inline Offset3 sway(double p) noexcept { return {Trig::sin((p * 0.0078125) * kTwoPi), 0.0, 0.0}; }

template <class Trig = LibmTrig>
inline Offset3 circle(double p) noexcept {
    const double a = ((p * 0.015625) * kTwoPi) - kHalfPi;
    return {Trig::cos(a), Trig::sin(a), 0.0};
}

template <class Trig = LibmTrig>
inline Offset3 figure_eight(double p) noexcept {
    const double a = (p * 0.0078125) * kTwoPi;
    return {Trig::sin(a), Trig::sin(a + a), 0.0};
}

// p in [0, 128): segment p / 32 and t its place within it; for a whole p,
// p - 32 * segment is p mod 32 exactly.
template <class Trig = LibmTrig>
inline Offset3 step_touch(double p) noexcept {
    const int segment = static_cast<int>(p * 0.03125);
    const double t = (p - static_cast<double>(segment * 32)) * 0.03125;
    const double e = ease(t);
    return {place(pick(kStepTouchTargets, segment, 0), pick(kStepTouchTargets, segment, 1), e),
            -(Trig::sin(t * kPi) * 0.35), 0.0};
}

// p in [0, 256): side p / 64, t its place along the side.
inline Offset3 box_step(double p) noexcept {
    const int side = static_cast<int>(p * 0.015625);
    const auto& from = kBoxCorners[static_cast<std::size_t>(side)];
    const auto& to = kBoxCorners[static_cast<std::size_t>((side + 1) % 4)];
    const double t = (p - static_cast<double>(side * 64)) * 0.015625;
    const double e = ease(t);
    return {place(from[0], to[0], e), place(from[1], to[1], e), 0.0};
}

template <class Trig = LibmTrig>
inline Offset3 helix(double p) noexcept {
    const double t = p * 0.00390625;
    const double a = t * kFourPi;
    return {Trig::cos(a), Trig::sin(a), Trig::sin(t * kTwoPi)};
}

// p in [0, 256): the eased segment between the clay keyframes around p. A p
// on a keyframe's pip ends the segment that reaches it (t = 1), as the rows of
// the clay table do. The segment is the count of inner keyframes before p (a
// loop of fixed length, without a branch that random pips would mispredict).
inline Offset3 clay_background(double p) noexcept {
    std::size_t s = 0;
    for (std::size_t k = 1; k + 1 < kClayKeyframes.size(); ++k) {
        s += static_cast<std::size_t>(p > static_cast<double>(kClayKeyframes[k].pip));
    }
    const Keyframe& a = kClayKeyframes[s];
    const Keyframe& b = kClayKeyframes[s + 1];
    const double t = (p - static_cast<double>(a.pip)) / static_cast<double>(b.pip - a.pip);
    const double e = ease(t);
    return {place(a.x, b.x, e), place(a.y, b.y, e), 0.0};
}

// ---------------------------------------------------------------------------
// Drum rudiments: constant stroke lists rendered by one envelope

struct Stroke {
    int start;         // pip within the cycle at which the swing begins
    int hand;          // +1 right, -1 left: the sign of the x displacement
    double amplitude;  // height of the sin^2 bump
    int length;        // pips the swing lasts
};

// Sum of sin^2 bumps at c, the place in a cycle of `period` pips: x carries
// the hand's sign, y always dips by 0.72 of the bump. A stroke that began late
// in the previous cycle still sounds at its start. With c and every start in
// [0, period), c - start lies in (-period, period), and adding the period to a
// negative one is the reduction the whole pips make. Between whole pips the
// kit reads the same stroke lists from tables of its own (src/kit/interp.hpp),
// within rounding of these steps.

// How long before c the stroke starting at `start` began, within the cycle.
inline double since_start(double c, double start, double period) noexcept {
    const double since = c - start;
    const double wrapped = since + period;
    return since < 0.0 ? wrapped : since;
}

// The stroke's bump d pips after its start (d below its length).
inline double bump(double d, double length, double amplitude) noexcept {
    const double b = LibmTrig::sin((d / length) * kPi);
    return (amplitude * b) * b;
}

inline double dip(double sy, double w) noexcept { return sy - 0.72 * w; }
inline double swing(double sx, double w, double hand) noexcept { return w * hand + sx; }
// v limited to [-1, 1] (T{} is 0, also in every lane of a vector).
template <class T>
VELMORA_RULE_STEP T limit_unit(T v) noexcept {
    const T one = T{} + 1.0;
    const T up = v < -one ? -one : v;
    return up > one ? one : up;
}

inline Offset3 stroke_envelope(double c, int period, const Stroke* strokes, std::size_t count) noexcept {
    double sx = 0.0;
    double sy = 0.0;
    for (std::size_t k = 0; k < count; ++k) {
        const Stroke& s = strokes[k];
        const double d = since_start(c, static_cast<double>(s.start), static_cast<double>(period));
        if (d < static_cast<double>(s.length)) {
            const double w = bump(d, static_cast<double>(s.length), s.amplitude);
            sy = dip(sy, w);
            sx = swing(sx, w, static_cast<double>(s.hand));
        }
    }
    return {limit_unit(sx), limit_unit(sy), 0.0};
}

inline constexpr Stroke kSingleStrokeRoll[] = {
    {0, +1, 0.92, 8}, {8, -1, 0.92, 8}, {16, +1, 0.92, 8}, {24, -1, 0.92, 8},
    {32, +1, 0.92, 8}, {40, -1, 0.92, 8}, {48, +1, 0.92, 8}, {56, -1, 0.92, 8},
};

inline constexpr Stroke kDoubleStrokeRoll[] = {
    {0, +1, 0.88, 8}, {8, +1, 0.72, 8}, {16, -1, 0.88, 8}, {24, -1, 0.72, 8},
    {32, +1, 0.88, 8}, {40, +1, 0.72, 8}, {48, -1, 0.88, 8}, {56, -1, 0.72, 8},
};

inline constexpr Stroke kMultipleBounceRoll[] = {
    {0, +1, 0.92, 6}, {6, +1, 0.68, 6}, {12, +1, 0.48, 6}, {18, +1, 0.32, 6},
    {32, -1, 0.92, 6}, {38, -1, 0.68, 6}, {44, -1, 0.48, 6}, {50, -1, 0.32, 6},
};

inline constexpr Stroke kSingleParadiddle[] = {
    {0, +1, 1.0, 8}, {8, -1, 0.72, 8}, {16, +1, 0.72, 8}, {24, +1, 0.72, 8},
    {32, -1, 1.0, 8}, {40, +1, 0.72, 8}, {48, -1, 0.72, 8}, {56, -1, 0.72, 8},
    {64, +1, 1.0, 8}, {72, -1, 0.72, 8}, {80, +1, 0.72, 8}, {88, +1, 0.72, 8},
    {96, -1, 1.0, 8}, {104, +1, 0.72, 8}, {112, -1, 0.72, 8}, {120, -1, 0.72, 8},
};

inline constexpr Stroke kFlam[] = {
    {0, -1, 0.34, 10}, {5, +1, 0.9, 14}, {32, +1, 0.34, 10}, {37, -1, 0.9, 14},
};

inline constexpr Stroke kDrag[] = {
    {0, -1, 0.28, 8}, {5, -1, 0.32, 8}, {10, +1, 0.88, 14},
    {32, +1, 0.28, 8}, {37, +1, 0.32, 8}, {42, -1, 0.88, 14},
};

inline constexpr Stroke kFiveStrokeRoll[] = {
    {0, +1, 0.72, 9}, {8, +1, 0.62, 9}, {16, -1, 0.72, 9}, {24, -1, 0.62, 9}, {36, +1, 1.0, 14},
    {64, -1, 0.72, 9}, {72, -1, 0.62, 9}, {80, +1, 0.72, 9}, {88, +1, 0.62, 9}, {100, -1, 1.0, 14},
};

template <std::size_t N>
Offset3 render(double c, int period, const Stroke (&strokes)[N]) noexcept {
    return stroke_envelope(c, period, strokes, N);
}

inline Offset3 single_stroke_roll(double p) noexcept { return render(p, 64, kSingleStrokeRoll); }
inline Offset3 double_stroke_roll(double p) noexcept { return render(p, 64, kDoubleStrokeRoll); }
inline Offset3 multiple_bounce_roll(double p) noexcept { return render(p, 64, kMultipleBounceRoll); }
inline Offset3 single_paradiddle(double p) noexcept { return render(p, 128, kSingleParadiddle); }
inline Offset3 flam(double p) noexcept { return render(p, 64, kFlam); }
inline Offset3 drag(double p) noexcept { return render(p, 64, kDrag); }
inline Offset3 five_stroke_roll(double p) noexcept { return render(p, 128, kFiveStrokeRoll); }

// ---------------------------------------------------------------------------
// The fifteen by name, for the kit's readers between whole pips, which pick a
// rule at run time: `at` is a motion rule with PolyTrig (clay_background's
// keyframes need no sines); a drum rudiment has no `at` but names its strokes,
// which the kit's reader renders from per-pip tables of them (as it reads
// clay_background from per-pip cubics of its keyframes).

struct Rule {
    const char* name;
    int period;  // a power of two: 64, 128 or 256
    Offset3 (*at)(double) noexcept;   // null for a drum rudiment
    const Stroke* strokes = nullptr;  // a drum rudiment's strokes, else null
    std::size_t stroke_count = 0;
};

template <std::size_t N>
constexpr Rule drum_rule(const char* name, int period, const Stroke (&strokes)[N]) {
    return {name, period, nullptr, strokes, N};
}

inline constexpr Rule kRules[] = {
    {"bounce", 64, &bounce},
    {"sway", 128, &sway<PolyTrig>},
    {"circle", 64, &circle<PolyTrig>},
    {"figure_eight", 128, &figure_eight<PolyTrig>},
    {"step_touch", 128, &step_touch<PolyTrig>},
    {"box_step", 256, &box_step},
    {"helix", 256, &helix<PolyTrig>},
    {"clay_background", kClayPeriod, &clay_background},
    drum_rule("single_stroke_roll", 64, kSingleStrokeRoll),
    drum_rule("double_stroke_roll", 64, kDoubleStrokeRoll),
    drum_rule("multiple_bounce_roll", 64, kMultipleBounceRoll),
    drum_rule("single_paradiddle", 128, kSingleParadiddle),
    drum_rule("flam", 64, kFlam),
    drum_rule("drag", 64, kDrag),
    drum_rule("five_stroke_roll", 128, kFiveStrokeRoll),
};

constexpr int kRuleCount = static_cast<int>(sizeof(kRules) / sizeof(kRules[0]));

// The index in kRules of the rudiment called `name`, or -1.
inline int find_rule(std::string_view name) noexcept {
    for (int k = 0; k < kRuleCount; ++k) {
        if (name == kRules[k].name) return k;
    }
    return -1;
}

}  // namespace rules
}  // namespace velmora

