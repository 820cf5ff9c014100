// Contours of the continuum collection: closed ovals whose edges are shaped by
// signed powers, rippled, tapered on the left in some members and bowed so
// that top and bottom differ, travelled at an even pace.
//
// Rule. For contour_shaped_<nn>, period P = 1024, with the member's exponents
// p and q, ripple count k and depth e, height H, bow B and left taper L from
// the table below:
//   E(v, a) = v ((v^2 + 0.04) / 1.04)^((a - 1) / 2)
// is the signed power sign(v) |v|^a eased through zero (0.04 = 0.2^2): it is
// exact at v = +-1, follows |v|^a away from 0 and, unlike the plain power,
// turns smoothly where v crosses 0, so the edge has no corner or kink. Its
// 0.04 and 1.04 are the doubles 0.2 * 0.2 and 1 + 0.2 * 0.2, not the literals
// 0.04 and 1.04, which move some stored values by one unit of the twelfth
// decimal. The outline point of an angle u and a ripple phase f is
//   c = E(cos u, p),  s = E(sin u, q),  rho = 1 - e cos(k f)
//   Q(u, f) = (rho c (1 - L (1 - c) / 2),  H rho s + B (1 - c^2)).
// The ripples are spaced evenly along the edge and the edge is travelled at
// an even pace, both measured on a fine grid of K = 8192 steps a half-turn:
// nodes u_j = pi j / K (j = 0 to K), whose opposite nodes are u_j + pi (the
// cosine and sine both negated; cos and sin of u_0 and u_K are taken as
// exactly +-1 and 0).
//  1. The paired length of a chain of points: A_0 = 0 and A_(j+1) = A_j +
//     (|q_(j+1) - q_j| + |q'_(j+1) - q'_j|) / 2, q_j the chain's point at node j
//     and q'_j at its opposite node, |.| the Euclidean length in x and y.
//  2. The ripple phase: with A the paired length of the bare outline Q(u, .)
//     with rho = 1, node j has f_j = pi A_j / A_K, and its opposite node
//     f_j + pi (so cos(k f) there is (-1)^k cos(k f_j)).
//  3. With C the paired length of the rippled points Q(u_j, f_j), row i
//     (1 <= i < P/2) lies where C reaches C_K i / (P/2): j is the first node
//     with C_j >= that target, g = (target - C_(j-1)) / (C_j - C_(j-1)), and
//     the row is Q at u = pi (j - 1 + g) / K and f = f_(j-1) + g (f_j - f_(j-1)).
//     Row 0 is Q(0, 0). Row i + P/2 is the opposite point: Q with cos u, sin u
//     negated and cos(k f) times (-1)^k.
// x and y are then scaled by 0.82 / (largest magnitude over all rows and
// axes); x holds that largest magnitude, on the right. Members 09 to 16 then
// add, on the scaled path, the depth term of the row's own time t = i / P
// (theta = 2 pi t, every angle h theta taken as the whole phase count h i of
// the cycle, see cyclic.hpp)
//   z = Z (0.155 sin^2(2 theta) - 0.075 (1 - cos 2 theta)),  Z = 1 - 0.02 (nn - 9),
// which is 0 at row 0, even in t, repeats every half period and lies between
// -0.15 Z and +0.089 Z; members 01 to 08 keep z = 0.
//
// The ripple is smallest at f = 0, so row 0 sits on the positive x axis
// inside the rightmost reach of the edge. With L = 0 and k even the oval is
// point-symmetric in x (x(t + 1/2) = -x(t) on the stored rows) and reaches
// -0.82 on the left; L > 0 pulls the left edge in. The bow B (1 - c^2)
// vanishes on the x axis and lifts (B > 0) or lowers (B < 0) the top and the
// bottom alike, so one side reaches higher than the other.
//
// Pace. Each row moves about as far as the next (the largest step is under
// 1.4 times the median step) and the path bends evenly (the largest second
// difference is under 4 times the median), the seam included: the step from
// the last row to row 0 is an ordinary step.
#include "families.hpp"

#include <algorithm>
#include <cmath>
#include <vector>
#include <string>

#include "continuum/cyclic.hpp"

namespace gen {

namespace {

constexpr int kPeriod = 1024;

struct Shape {
    double p;      // x exponent
    double q;      // y exponent
    int k;         // ripple count
    double e;      // ripple depth
    double bow;    // B
    double height; // H
    double taper;  // L
};

constexpr Shape kShapes[16] = {
    {0.85, 0.80, 6, 0.113, 0.037, 0.587, 0.0},    {1.15, 0.85, 8, 0.088, -0.053, 0.612, 0.0},
    {0.90, 0.90, 5, 0.127, 0.038, 0.585, 0.262},  {1.25, 0.80, 7, 0.113, -0.043, 0.594, 0.258},
    {0.80, 1.10, 10, 0.080, 0.037, 0.601, 0.0},   {1.05, 0.95, 9, 0.102, -0.052, 0.569, 0.174},
    {0.95, 0.85, 6, 0.102, 0.036, 0.591, 0.170},  {1.30, 1.00, 8, 0.103, -0.052, 0.624, 0.0},
    {0.90, 0.85, 7, 0.095, 0.039, 0.595, 0.202},  {1.10, 0.80, 6, 0.110, -0.048, 0.545, 0.0},
    {0.85, 1.05, 9, 0.094, 0.040, 0.587, 0.224},  {1.20, 0.90, 10, 0.070, -0.056, 0.620, 0.0},
    {1.00, 0.80, 5, 0.139, 0.025, 0.588, 0.262},  {0.80, 0.95, 8, 0.092, -0.060, 0.590, 0.0},
    {1.15, 1.10, 7, 0.105, 0.024, 0.615, 0.225},  {0.95, 0.90, 6, 0.106, -0.042, 0.584, 0.177},
};

const char* const kDescription = "Signed-power oval edges with local ripples and an asymmetric bow.";

// The signed power eased through zero (see the rule at the top).
constexpr double kEase = 0.2;
double eased_power(double v, double e) {
    return v * std::pow((v * v + kEase * kEase) / (1.0 + kEase * kEase), (e - 1.0) / 2.0);
}

// Steps of the fine grid over half a turn.
constexpr int kFine = 8192;

// The point of the outline from cos u, sin u and the ripple factor rho.
Row point(const Shape& s, double cu, double su, double rho) {
    const double c = eased_power(cu, s.p);
    const double sn = eased_power(su, s.q);
    const double x = rho * c * (1.0 - s.taper * (1.0 - c) / 2.0);
    const double y = s.height * rho * sn + s.bow * (1.0 - c * c);
    return Row{x + 0.0, y + 0.0, 0.0};
}

// Running paired length over the half-turn nodes: entry j + 1 adds the mean
// of the chord from node j to j + 1 and the chord from node j + K to j + K + 1.
std::vector<double> paired_run(const std::vector<Row>& upper, const std::vector<Row>& lower) {
    std::vector<double> run(kFine + 1, 0.0);
    for (int j = 0; j < kFine; ++j) {
        const Row& a0 = upper[j];
        const Row& a1 = upper[j + 1];
        const Row& b0 = lower[j];
        const Row& b1 = lower[j + 1];
        run[j + 1] =
            run[j] + (std::hypot(a1[0] - a0[0], a1[1] - a0[1]) + std::hypot(b1[0] - b0[0], b1[1] - b0[1])) / 2.0;
    }
    return run;
}

Rows even_outline(const Shape& s) {
    // cos and sin of the nodes u_j = pi j / K, j = 0 to K; node j + K is the
    // opposite point (both negated).
    std::vector<double> cu(kFine + 1);
    std::vector<double> su(kFine + 1);
    for (int j = 0; j <= kFine; ++j) {
        const double u = pi * j / kFine;
        cu[j] = j == 0 ? 1.0 : j == kFine ? -1.0 : std::cos(u);
        su[j] = j == 0 || j == kFine ? 0.0 : std::sin(u);
    }
    std::vector<Row> upper(kFine + 1);
    std::vector<Row> lower(kFine + 1);
    for (int j = 0; j <= kFine; ++j) {
        upper[j] = point(s, cu[j], su[j], 1.0);
        lower[j] = point(s, -cu[j], -su[j], 1.0);
    }
    const std::vector<double> base = paired_run(upper, lower);
    std::vector<double> phase(kFine + 1);
    const double flip = s.k % 2 == 0 ? 1.0 : -1.0;
    for (int j = 0; j <= kFine; ++j) {
        phase[j] = pi * base[j] / base[kFine];
        const double ck = std::cos(s.k * phase[j]);
        upper[j] = point(s, cu[j], su[j], 1.0 - s.e * ck);
        lower[j] = point(s, -cu[j], -su[j], 1.0 - s.e * flip * ck);
    }
    const std::vector<double> run = paired_run(upper, lower);
    Rows rows(kPeriod);
    const int half = kPeriod / 2;
    for (int i = 0; i < half; ++i) {
        double u = 0.0;
        double ph = 0.0;
        if (i > 0) {
            const double target = run[kFine] * i / half;
            const int j = static_cast<int>(std::lower_bound(run.begin(), run.end(), target) - run.begin());
            const double f = (target - run[j - 1]) / (run[j] - run[j - 1]);
            u = pi * (j - 1 + f) / kFine;
            ph = phase[j - 1] + f * (phase[j] - phase[j - 1]);
        }
        const double c = i == 0 ? 1.0 : std::cos(u);
        const double sn = i == 0 ? 0.0 : std::sin(u);
        const double ck = i == 0 ? 1.0 : std::cos(s.k * ph);
        rows[i] = point(s, c, sn, 1.0 - s.e * ck);
        rows[i + half] = point(s, -c, -sn, 1.0 - s.e * flip * ck);
    }
    return rows;
}

double depth(double scale, int i) {
    const long twice = 2L * i;
    const double s2 = cyc_sin(twice, kPeriod);
    return scale * (0.155 * (s2 * s2) - 0.075 * (1.0 - cyc_cos(twice, kPeriod))) + 0.0;
}

void check_contour(const Pattern& p, const Shape& s, bool has_depth) {
    const std::string w = "pattern " + p.name + ": ";
    const std::vector<double> x = stored_lane(p, 0);
    const std::vector<double> y = stored_lane(p, 1);
    const std::vector<double> z = stored_lane(p, 2);
    require(stored_peak(p) == 0.82 && lane_max(x) == 0.82,
            w + "x must reach the peak magnitude 0.82, reaches " + text12(lane_max(x)));
    if (s.taper == 0.0) {
        require(lane_min(x) == -0.82, w + "x must reach -0.82 on the left, reaches " + text12(lane_min(x)));
    } else {
        require(lane_min(x) >= -0.74 && lane_min(x) <= -0.66,
                w + "x must reach between -0.74 and -0.66 on the left, reaches " + text12(lane_min(x)));
    }
    require(x[0] >= 0.70 && x[0] <= 0.77 && y[0] == 0.0 && z[0] == 0.0,
            w + "row 0 must lie on the positive x axis between 0.70 and 0.77");
    require(lane_max(y) >= 0.42 && lane_max(y) <= 0.60,
            w + "y must reach up to between 0.42 and 0.60, reaches " + text12(lane_max(y)));
    require(lane_min(y) >= -0.59 && lane_min(y) <= -0.46,
            w + "y must reach down to between -0.59 and -0.46, reaches " + text12(lane_min(y)));
    require(std::fabs(lane_max(y) + lane_min(y)) >= 0.03,
            w + "the bow must make top and bottom differ by at least 0.03");
    if (has_depth) {
        require(mirrored(z, 1.0), w + "the depth term must be even in t on the stored rows");
        require(half_shift_gap(z, 1.0) == 0.0, w + "the depth term must repeat every half period");
        require(lane_min(z) >= -0.15 && lane_min(z) <= -0.12 && lane_max(z) >= 0.07 && lane_max(z) <= 0.09,
                w + "the depth term must span about -0.15 to +0.09, spans " + text12(lane_min(z)) + " to " +
                    text12(lane_max(z)));
    }
}

}  // namespace

void contour_family(Collection& c) {
    for (int nn = 1; nn <= 16; ++nn) {
        const Shape& s = kShapes[nn - 1];
        const bool has_depth = nn >= 9;
        const Rows outline = even_outline(s);
        Pattern p = make_pattern("contour_shaped_" + two_digits(nn), kDescription, kPeriod, has_depth ? 3 : 2,
                                 [&outline](int i) { return outline[static_cast<std::size_t>(i)]; });
        normalise_peak(p.rows, 0.82);
        if (has_depth) {
            const double scale = 1.0 - 0.02 * (nn - 9);
            for (int i = 0; i < kPeriod; ++i) {
                p.rows[static_cast<std::size_t>(i)][2] = depth(scale, i);
            }
        }
        check_contour(p, s, has_depth);
        c.patterns.push_back(std::move(p));
    }
}

}  // namespace gen
