// Sine and cosine evaluators for the procedural rules (rudiment_rules.hpp).
//
// LibmTrig is the C library's sin and cos: the library's integer rudiments
// are fixed by it bit for bit. PolyTrig is straight-line arithmetic for the
// small arguments the rules make (a few periods at most): no calls, no
// branches and no tables, so that a loop over many arguments vectorises. It
// reduces x exactly by a multiple of pi and evaluates one odd polynomial on
// the remainder r in [-pi/2, pi/2]:
//   sin x = (-1)^k sin r,  x = k pi + r,
//   cos x = -(-1)^k sin r, x = (k + 1/2) pi + r,
// with r = (x - m P1) - m P2 (Cody and Waite), m = 2k or 2k + 1 the multiple
// of pi/2, P1 the leading 33 bits of pi/2 (so m P1 is exact for |m| < 2^20
// and so is x - m P1 next to it) and P2 = pi/2 - P1 rounded. The polynomial
// is sine's Taylor series to r^19; the first term left out is below 2.6e-16
// at |r| = pi/2, and with rounding the result is within about 5e-16 of the
// true sine. Whole numbers are found by adding and taking off 1.5 * 2^52,
// which rounds to nearest for |v| < 2^51 (the build never fuses or reorders
// floating-point operations, so the two steps stay as written).
#pragma once

#include <cmath>

// The steps below are inlined wherever they are used, also with vector
// arguments, which are then never passed between functions.
#if defined(__GNUC__) || defined(__clang__)
#define VELMORA_RULE_STEP inline __attribute__((always_inline))
#else
#define VELMORA_RULE_STEP inline
#endif


namespace velmora {
namespace rules {

struct LibmTrig {
    static double sin(double x) noexcept { return std::sin(x); }
    static double cos(double x) noexcept { return std::cos(x); }
};

// Its steps are templates on the number type T: double, or a vector of
// doubles (GCC's vector extension), which then runs lane by lane as one double.
struct PolyTrig {
    static constexpr double kShift = 6755399441055744.0;         // 1.5 * 2^52
    static constexpr double kInvPi = 0.31830988618379067154;     // 1 / pi
    static constexpr double kP1 = 1.57079632673412561417e+00;    // pi/2, first 33 bits
    static constexpr double kP2 = 6.07710050650619224932e-11;    // pi/2 - kP1

    // v rounded to the nearest whole number (|v| < 2^51).
    template <class T>
    VELMORA_RULE_STEP static T nearest(T v) noexcept { return (v + kShift) - kShift; }

    // (-1)^k for a whole k: 1 - 2 (k - 2 floor(k / 2)), floor(k / 2) being
    // the whole number nearest (k - 0.5) / 2, never a tie.
    template <class T>
    VELMORA_RULE_STEP static T sign_of(T k) noexcept {
        const T half = nearest<T>((k - 0.5) * 0.5);
        return 1.0 - 2.0 * (k - (half + half));
    }

    // sin r for r in [-pi/2, pi/2] (a little beyond is still accurate).
    template <class T>
    VELMORA_RULE_STEP static T odd(T r) noexcept {
        const T r2 = r * r;
        T s = r2 * -8.22063524662433e-18;     // -1/19!
        s = (s + 2.8114572543455206e-15) * r2;  //  1/17!
        s = (s - 7.647163731819816e-13) * r2;   // -1/15!
        s = (s + 1.6059043836821613e-10) * r2;  //  1/13!
        s = (s - 2.505210838544172e-08) * r2;   // -1/11!
        s = (s + 2.7557319223985893e-06) * r2;  //  1/9!
        s = (s - 0.0001984126984126984) * r2;   // -1/7!
        s = (s + 0.008333333333333333) * r2;    //  1/5!
        s = s - 0.16666666666666666;            // -1/3!
        return r + (r * r2) * s;
    }

    template <class T>
    VELMORA_RULE_STEP static T reduced(T x, T m) noexcept { return (x - m * kP1) - m * kP2; }

    template <class T>
    VELMORA_RULE_STEP static T sin(T x) noexcept {
        const T k = nearest<T>(x * kInvPi);
        return sign_of<T>(k) * odd<T>(reduced<T>(x, k + k));
    }

    template <class T>
    VELMORA_RULE_STEP static T cos(T x) noexcept {
        const T k = nearest<T>(x * kInvPi - 0.5);
        return -sign_of<T>(k) * odd<T>(reduced<T>(x, (k + k) + 1.0));
    }

    // sin x for x in [0, pi] (a little beyond is still accurate), without a
    // reduction: cos r at r = x - pi/2 in [-pi/2, pi/2], by cosine's Taylor
    // series to r^18. The first term left out, r^20 / 20!, is below 3.5e-15 at
    // |r| = pi/2 but grows only where the sine itself falls to 0: in the
    // drum strokes' bump, the sine squared, it costs below 2e-16.
    template <class T>
    VELMORA_RULE_STEP static T sin_half_turn(T x) noexcept {
        const T r = x - 1.5707963267948966;
        const T r2 = r * r;
        T c = r2 * 1.5619206968586225e-16;      //  1/18!
        c = (c - 4.779477332387385e-14) * r2;   // -1/16!
        c = (c + 1.1470745597729725e-11) * r2;  //  1/14!
        c = (c - 2.08767569878681e-09) * r2;    // -1/12!
        c = (c + 2.755731922398589e-07) * r2;   //  1/10!
        c = (c - 2.48015873015873e-05) * r2;    // -1/8!
        c = (c + 0.001388888888888889) * r2;    //  1/6!
        c = (c - 0.041666666666666664) * r2;    // -1/4!
        c = (c + 0.5) * r2;                     //  1/2!
        return 1.0 - c;
    }
};

}  // namespace rules
}  // namespace velmora
