// Contours of the continuum collection: closed ovals whose edges are shaped by
// signed powers, rippled, tapered on the left in some members and bowed so
// that top and bottom differ.
//
// Rule. For contour_shaped_<nn>, period P = 1024, row i, theta = 2 pi i / P
// (every angle h theta taken as the whole phase count h i of the cycle, see
// cyclic.hpp), with the member's exponents p and q, ripple count k and depth
// e, height H, bow B and left taper L from the table below, and
// spow(v, e) = sign(v) |v|^e:
//   c = spow(cos theta, p),  s = spow(sin theta, q)
//   ripple  rho = 1 - e cos(k theta)
//   x = rho c (1 - L (1 - c) / 2)
//   y = H rho s + B (1 - c^2)
// and x and y are scaled by 0.82 / (largest magnitude over all rows and
// axes); x holds that largest magnitude, on the right. Members 09 to 16 then
// add, on the scaled path, the depth term
//   z = Z (0.155 sin^2(2 theta) - 0.075 (1 - cos 2 theta)),  Z = 1 - 0.02 (nn - 9),
// which is 0 at row 0, even in t, repeats every half period and lies between
// -0.15 Z and +0.089 Z; members 01 to 08 keep z = 0.
//
// The ripple is smallest at theta = 0, so row 0 sits on the positive x axis
// inside the rightmost reach of the edge. With L = 0 and k even the oval is
// point-symmetric in x (x(t + 1/2) = -x(t) on the stored rows) and reaches
// -0.82 on the left; L > 0 pulls the left edge in. The bow B (1 - c^2)
// vanishes on the x axis and lifts (B > 0) or lowers (B < 0) the top and the
// bottom alike, so one side reaches higher than the other.
//
// The seam. y crosses zero at row 0 with the slope of spow(sin, q), so with
// q < 1 the steps around row 0 and row 512 stand out from the rest. The step
// from the last row to row 0 is never larger than the step from row 512 to
// row 513, which leaves the axis on the same side (exactly equal when k is
// even, smaller when the ripple widens the left), so the wrap stays within
// the steps of the cycle.
#include "families.hpp"

#include <cmath>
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
    {0.90, 0.90, 5, 0.117, 0.038, 0.600, 0.262},  {1.25, 0.80, 7, 0.113, -0.043, 0.594, 0.258},
    {0.80, 1.10, 10, 0.055, 0.037, 0.601, 0.0},   {1.05, 0.95, 9, 0.102, -0.052, 0.569, 0.174},
    {0.95, 0.85, 6, 0.102, 0.036, 0.591, 0.170},  {1.30, 1.00, 8, 0.103, -0.052, 0.624, 0.0},
    {0.90, 0.85, 7, 0.095, 0.039, 0.595, 0.202},  {1.10, 0.80, 6, 0.097, -0.048, 0.545, 0.0},
    {0.85, 1.05, 9, 0.094, 0.040, 0.587, 0.224},  {1.20, 0.90, 10, 0.070, -0.056, 0.620, 0.0},
    {1.00, 0.80, 5, 0.139, 0.025, 0.588, 0.244},  {0.80, 0.95, 8, 0.092, -0.060, 0.590, 0.0},
    {1.15, 1.10, 7, 0.086, 0.024, 0.645, 0.225},  {0.95, 0.90, 6, 0.106, -0.042, 0.584, 0.177},
};

const char* const kDescription = "Signed-power oval edges with local ripples and an asymmetric bow.";

Row outline(const Shape& s, int i) {
    const double c = signed_power(cyc_cos(i, kPeriod), s.p);
    const double sn = signed_power(cyc_sin(i, kPeriod), s.q);
    const double rho = 1.0 - s.e * cyc_cos(static_cast<long>(s.k) * i, kPeriod);
    const double x = rho * c * (1.0 - s.taper * (1.0 - c) / 2.0);
    const double y = s.height * rho * sn + s.bow * (1.0 - c * c);
    return Row{x + 0.0, y + 0.0, 0.0};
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
        Pattern p = make_pattern("contour_shaped_" + two_digits(nn), kDescription, kPeriod, has_depth ? 3 : 2,
                                 [&s](int i) { return outline(s, i); });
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
