// Braids of the continuum collection: a point circling the centreline of a
// tube that is itself traced round an ellipse, so that the point's radial
// offset and its depth roll round the tube's cross-section, with a second
// ripple in depth.
//
// Rule. For braid_<a>_<b>, period P = 1024, row i, theta = 2 pi i / P (every
// angle h theta taken as the whole phase count h i of the cycle, see
// cyclic.hpp):
//   centreline radius 0.62, tube radius 0.38; the cross-section rolls b times
//   per period while the centreline goes a times round:
//   x = (0.62 + 0.38 cos(b theta)) cos(a theta)
//   y = 0.8 (0.62 + 0.38 cos(b theta)) sin(a theta)
//   depth lane  d = sin(b theta) (1 + 0.3 cos((a + 1) theta))
//   z = (0.415 / 0.82) d / D,  D = the largest |d| over the rows
// and every coordinate is then scaled by 0.82 / (largest magnitude over all
// rows and axes). Row 0 holds that magnitude, x = 1, so every braid starts at
// (0.82, 0, 0) and z spans -0.415 to +0.415.
//
// The ripple factor 1 + 0.3 cos((a + 1) theta) is the second depth ripple.
// Half a period on, sin(b theta) keeps its sign for b even and flips it for b
// odd, and the ripple factor is unchanged for a odd and mirrored (cosine
// negated) for a even. So z repeats every half period when a is odd and b
// even, changes sign every half period when a and b are both odd, and does
// neither when a is even. y is odd in t. All of this holds exactly on the
// stored rows, and the checks below measure it.
#include "families.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "continuum/cyclic.hpp"

namespace gen {

namespace {

constexpr int kPeriod = 1024;
constexpr double kCentreline = 0.62;
constexpr double kTube = 0.38;
constexpr double kAspect = 0.8;
constexpr double kRipple = 0.3;
constexpr double kDepthPeak = 0.415;

struct Pair {
    int a;
    int b;
};
constexpr Pair kPairs[16] = {{1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 3}, {2, 5}, {3, 4}, {3, 5},
                             {1, 6}, {2, 7}, {3, 7}, {4, 5}, {4, 7}, {5, 6}, {5, 7}, {5, 8}};

const char* const kDescription =
    "An offset tube centreline and a rolling cross-section with a second depth ripple.";

double depth_lane(const Pair& k, int i) {
    return cyc_sin(static_cast<long>(k.b) * i, kPeriod) *
           (1.0 + kRipple * cyc_cos(static_cast<long>(k.a + 1) * i, kPeriod));
}

void check_braid(const Pattern& p, const Pair& k) {
    const std::string w = "pattern " + p.name + ": ";
    const std::vector<double> x = stored_lane(p, 0);
    const std::vector<double> y = stored_lane(p, 1);
    const std::vector<double> z = stored_lane(p, 2);
    require(stored_peak(p) == 0.82, w + "peak magnitude must be 0.82, is " + text12(stored_peak(p)));
    require(x[0] >= 0.73 && x[0] <= 0.82 && y[0] == 0.0 && z[0] == 0.0,
            w + "row 0 must lie on the positive x axis between 0.73 and 0.82");
    require(mirrored(y, -1.0), w + "y must be odd in t on the stored rows");
    require(lane_min(z) >= -0.43 && lane_min(z) <= -0.39 && lane_max(z) >= 0.40 && lane_max(z) <= 0.44,
            w + "z must span about -0.41 to +0.42, spans " + text12(lane_min(z)) + " to " +
                text12(lane_max(z)));
    const double repeat_gap = half_shift_gap(z, 1.0);
    const double flip_gap = half_shift_gap(z, -1.0);
    if (k.a % 2 == 1 && k.b % 2 == 0) {
        require(repeat_gap == 0.0 && flip_gap > 0.1, w + "z must repeat every half period");
    } else if (k.a % 2 == 1) {
        require(flip_gap == 0.0 && repeat_gap > 0.1, w + "z must change sign every half period");
    } else {
        require(repeat_gap > 0.05 && flip_gap > 0.05,
                w + "z must neither repeat nor change sign every half period");
    }
}

}  // namespace

void braid_family(Collection& c) {
    for (const Pair& k : kPairs) {
        double largest = 0.0;
        for (int i = 0; i < kPeriod; ++i) {
            largest = std::max(largest, std::fabs(depth_lane(k, i)));
        }
        const double depth_scale = kDepthPeak / 0.82 / largest;
        Pattern p = make_pattern(
            "braid_" + std::to_string(k.a) + "_" + std::to_string(k.b), kDescription, kPeriod, 3,
            [k, depth_scale](int i) {
                const long ai = static_cast<long>(k.a) * i;
                const double r = kCentreline + kTube * cyc_cos(static_cast<long>(k.b) * i, kPeriod);
                return Row{r * cyc_cos(ai, kPeriod), kAspect * r * cyc_sin(ai, kPeriod),
                           depth_scale * depth_lane(k, i)};
            });
        normalise_peak(p.rows, 0.82);
        check_braid(p, k);
        c.patterns.push_back(std::move(p));
    }
}

}  // namespace gen
