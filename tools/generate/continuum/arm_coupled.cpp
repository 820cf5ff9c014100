// Two-link arm tips (arm_coupled_01 to _16), 1024 pips; 01-08 in the plane,
// 09-16 with a depth lane.
//
// A two-link arm hangs from the centre, links 1 and 0.48 long, both joints
// driven by sines. With theta = 2 pi t, t = i / 1024, and the member's A, p,
// k, B:
//   shoulder  phi1 = A sin(p theta) + 0.18 sin(2 theta), from straight down;
//   elbow     phi2 = B sin(k theta + 0.4), relative to the first link;
//   raw x = sin(phi1) + 0.48 sin(phi1 + phi2),
//   raw y = -cos(phi1) - 0.48 cos(phi1 + phi2).
// x and y are multiplied by 0.82 / M, M being the largest magnitude of raw x
// and y over the 2048 points t = j / 2048 of the doubled grid.
//
// Depth lane of 09-16, in output units and independent of the arm: a sum of
// four harmonics of the period, each taken relative to its value at t = 0,
//   z = sum over the member's terms (h, a, psi) of a (cos(h theta - psi) - cos(psi)),
// so z is exactly 0 at row 0, closes smoothly on itself and holds no harmonic
// above the eighth; harmonic h has amplitude a and the lane's mean is
// -sum a cos(psi). Every member carries harmonics 1 and 2 and two higher
// ones up to 8; its largest magnitude lies between 0.147 and 0.177, far below
// the 0.82 of x and y, so z never sets the scale. Member 09: mean 0.0222,
// first harmonic 0.071, second 0.075. Members 01-08 have z = 0.
#include "families.hpp"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "continuum/cyclic.hpp"

namespace gen {
namespace {

constexpr int kPeriod = 1024;
const char* const kDescription =
    "Tip position of two kinematically driven links; not a dynamics simulation or anatomical model.";

struct Arm {
    double a;
    int p;
    int k;
    double b;
};

constexpr Arm kArms[16] = {
    {0.6, 1, 2, 0.4},  {0.75, 1, 3, 0.35}, {0.8, 2, 3, 0.45},  {0.6, 2, 5, 0.3},
    {0.9, 1, 4, 0.5},  {0.7, 3, 4, 0.45},  {0.55, 3, 5, 0.5},  {0.65, 2, 7, 0.3},
    {1.2, 1, 2, 0.75}, {1.3, 1, 3, 0.65},  {1.15, 2, 3, 0.8},  {1.4, 2, 5, 0.7},
    {1.2, 1, 4, 0.9},  {1.35, 3, 4, 0.7},  {1.15, 3, 5, 0.9},  {1.25, 2, 7, 0.8},
};

struct DepthTerm {
    int h;
    double a;
    double psi;
};

constexpr DepthTerm kDepth[8][4] = {
    {{1, 0.071, 0.4}, {2, 0.075, 3.2}, {5, 0.030, 1.8}, {8, 0.010, 2.2}},  // 09
    {{1, 0.080, 3.5}, {2, 0.060, 0.3}, {3, 0.035, 0.4}, {7, 0.012, 5.2}},  // 10
    {{1, 0.065, 2.7}, {2, 0.070, 1.2}, {4, 0.030, 1.6}, {6, 0.015, 5.1}},  // 11
    {{1, 0.075, 1.3}, {2, 0.055, 0.2}, {3, 0.040, 3.0}, {8, 0.010, 3.9}},  // 12
    {{1, 0.070, 1.9}, {2, 0.065, 1.0}, {5, 0.035, 0.7}, {7, 0.012, 3.8}},  // 13
    {{1, 0.085, 2.7}, {2, 0.050, 0.7}, {4, 0.030, 4.9}, {6, 0.015, 5.4}},  // 14
    {{1, 0.060, 1.8}, {2, 0.080, 0.4}, {3, 0.030, 3.4}, {8, 0.012, 4.0}},  // 15
    {{1, 0.078, 2.8}, {2, 0.062, 5.4}, {5, 0.028, 6.0}, {7, 0.014, 2.9}},  // 16
};

Row arm_raw(const Arm& arm, double t) {
    const double th = two_pi * t;
    const double phi1 = arm.a * std::sin(arm.p * th) + 0.18 * std::sin(2.0 * th);
    const double phi2 = arm.b * std::sin(arm.k * th + 0.4);
    return {std::sin(phi1) + 0.48 * std::sin(phi1 + phi2), -std::cos(phi1) - 0.48 * std::cos(phi1 + phi2), 0.0};
}

double depth(const DepthTerm (&terms)[4], double t) {
    const double th = two_pi * t;
    double z = 0.0;
    for (const DepthTerm& d : terms) {
        z += d.a * (std::cos(d.h * th - d.psi) - std::cos(d.psi));
    }
    return z;
}

void check_depth_lane(const Pattern& p, bool first) {
    const std::string where = "pattern " + p.name + ": depth lane ";
    const int n = p.period;
    const std::vector<double> z = stored_lane(p, 2);
    const double peak = lane_peak(z);
    double step = 0.0;
    double bend = 0.0;
    for (int i = 0; i < n; ++i) {
        const double z0 = z[static_cast<std::size_t>((i + n - 1) % n)];
        const double z1 = z[static_cast<std::size_t>(i)];
        const double z2 = z[static_cast<std::size_t>((i + 1) % n)];
        step = std::max(step, std::fabs(z2 - z1));
        bend = std::max(bend, std::fabs(z2 - 2.0 * z1 + z0));
    }
    require(z[0] == 0.0, where + "must be exactly 0 at row 0");
    require(peak >= 0.147 && peak <= 0.177, where + "peak must lie in [0.147, 0.177], is " + text12(peak));
    require(peak < stored_peak(p), where + "must stay below x and y, which set the scale");
    // Smooth all round, the seam included: small steps and small bends.
    require(step < 0.004 && bend < 1e-4,
            where + "must be smooth and close smoothly (step " + text12(step) + ", bend " + text12(bend) + ")");
    const double mean = std::accumulate(z.begin(), z.end(), 0.0) / n;
    require(std::fabs(mean) >= 0.01 && std::fabs(mean) <= 0.03,
            where + "mean must be small but not zero, is " + text12(mean));
    for (int h = 9; h <= n / 2 - 1; ++h) {
        require(harmonic_amplitude(z, h) < 1e-9, where + "holds harmonic " + std::to_string(h) + " above the eighth");
    }
    if (first) {
        const double h1 = harmonic_amplitude(z, 1);
        const double h2 = harmonic_amplitude(z, 2);
        require(std::fabs(mean - 0.022) < 5e-4 && std::fabs(h1 - 0.071) < 5e-4 && std::fabs(h2 - 0.075) < 5e-4,
                where + "mean, first and second harmonic must be 0.022, 0.071, 0.075 (are " + text12(mean) +
                    ", " + text12(h1) + ", " + text12(h2) + ")");
    }
}

}  // namespace

void arm_coupled_family(Collection& c) {
    for (int m = 0; m < 16; ++m) {
        const Arm arm = kArms[m];
        const bool deep = m >= 8;
        // arm_raw leaves z at 0, so the peak is that of x and y.
        const double peak = peak_magnitude(
            tabulate(2 * kPeriod, [&](int j) { return arm_raw(arm, static_cast<double>(j) / (2 * kPeriod)); }));
        const double scale = 0.82 / peak;
        Pattern p = make_pattern("arm_coupled_" + two_digits(m + 1), kDescription, kPeriod, deep ? 3 : 2,
                                 [&](int i) {
                                     const double t = static_cast<double>(i) / kPeriod;
                                     const Row r = arm_raw(arm, t);
                                     return Row{r[0] * scale, r[1] * scale, deep ? depth(kDepth[m - 8], t) : 0.0};
                                 });
        if (m == 0) {
            require(stores(p, 0, {0.041308172698, -0.817766002001, 0.0}),
                    "pattern arm_coupled_01: row 0 must be (0.041308172698, -0.817766002001, 0)");
        }
        if (deep) {
            check_depth_lane(p, m == 8);
        }
        c.patterns.push_back(std::move(p));
    }
}

}  // namespace gen
