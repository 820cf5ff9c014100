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

namespace velmora {
namespace rules {

struct LibmTrig {
    static double sin(double x) noexcept { return std::sin(x); }
    static double cos(double x) noexcept { return std::cos(x); }
};

struct PolyTrig {
    static constexpr double kShift = 6755399441055744.0;         // 1.5 * 2^52
    static constexpr double kInvPi = 0.31830988618379067154;     // 1 / pi
    static constexpr double kP1 = 1.57079632673412561417e+00;    // pi/2, first 33 bits
    static constexpr double kP2 = 6.07710050650619224932e-11;    // pi/2 - kP1

    // v rounded to the nearest whole number (|v| < 2^51).
    static double nearest(double v) noexcept { return (v + kShift) - kShift; }

    // (-1)^k for a whole k: 1 - 2 (k - 2 floor(k / 2)), floor(k / 2) being
    // the whole number nearest (k - 0.5) / 2, never a tie.
    static double sign_of(double k) noexcept {
        const double half = nearest((k - 0.5) * 0.5);
        return 1.0 - 2.0 * (k - (half + half));
    }

    // sin r for r in [-pi/2, pi/2] (a little beyond is still accurate).
    static double odd(double r) noexcept {
        const double r2 = r * r;
        double s = -8.22063524662433e-18;  // -1/19!
        s = s * r2 + 2.8114572543455206e-15;  //  1/17!
        s = s * r2 - 7.647163731819816e-13;   // -1/15!
        s = s * r2 + 1.6059043836821613e-10;  //  1/13!
        s = s * r2 - 2.505210838544172e-08;   // -1/11!
        s = s * r2 + 2.7557319223985893e-06;  //  1/9!
        s = s * r2 - 0.0001984126984126984;   // -1/7!
        s = s * r2 + 0.008333333333333333;    //  1/5!
        s = s * r2 - 0.16666666666666666;     // -1/3!
        return r + (r * r2) * s;
    }

    static double reduced(double x, double m) noexcept { return (x - m * kP1) - m * kP2; }

    static double sin(double x) noexcept {
        const double k = nearest(x * kInvPi);
        return sign_of(k) * odd(reduced(x, k + k));
    }

    static double cos(double x) noexcept {
        const double k = nearest(x * kInvPi - 0.5);
        return -sign_of(k) * odd(reduced(x, (k + k) + 1.0));
    }
};

}  // namespace rules
}  // namespace velmora
