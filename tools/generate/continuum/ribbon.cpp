// Ribbons of the continuum collection: an elliptical spine traced a times per
// period whose radial width swells b times, with a depth deflection linked to
// the swelling.
//
// Rule. For ribbon_<a>_<b>_<w>, period P = 1024, row i, theta = 2 pi i / P
// (every angle h theta taken as the whole phase count h i of the cycle, see
// cyclic.hpp):
//   width  r = (1 + 0.16 cos(b theta)) / 1.16
//   x = r cos(a theta)
//   y = 0.72 r sin(a theta)
//   z = D sin(b theta),  D = 0.11 for slim, 0.27 for deep
// and every coordinate is then scaled by 0.82 / (largest magnitude over all
// rows and axes). Row 0 holds that largest magnitude, x = 1, so every ribbon
// starts at (0.82, 0, 0). The depth lane is the quarter-turn companion of the
// width swell: it deflects the spine while the width passes its mean.
//
// Since r and x are built from cosines only and y and z carry one sine, x is
// even in t and y and z are odd, exactly on the stored rows; row P - i
// mirrors row i, so the wrap from the last row to row 0 is the same step as
// from row 0 to row 1. The checks below hold every member to its facts.
#include "families.hpp"

#include <string>

#include "continuum/cyclic.hpp"

namespace gen {

namespace {

constexpr int kPeriod = 1024;
constexpr double kSwell = 0.16;
constexpr double kAspect = 0.72;

struct Pair {
    int a;
    int b;
};
constexpr Pair kPairs[8] = {{1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 3}, {2, 5}, {3, 4}, {3, 5}};

struct Depth {
    const char* name;
    double amplitude;
    double low;   // range of the stored |z| peak
    double high;
};
constexpr Depth kDepths[2] = {{"slim", 0.11, 0.057, 0.119}, {"deep", 0.27, 0.187, 0.258}};

const char* const kDescription =
    "A curved elliptical spine with variable radial width and linked depth deflection.";

void check_ribbon(const Pattern& p, const Pair& k, const Depth& d) {
    const std::string w = "pattern " + p.name + ": ";
    const std::vector<double> x = stored_lane(p, 0);
    const std::vector<double> y = stored_lane(p, 1);
    const std::vector<double> z = stored_lane(p, 2);
    require(stores(p, 0, Row{0.82, 0.0, 0.0}), w + "must start at (0.82, 0, 0)");
    require(stored_peak(p) == 0.82, w + "peak magnitude must be 0.82, is " + text12(stored_peak(p)));
    require(mirrored(x, 1.0), w + "x must be even in t on the stored rows");
    require(mirrored(y, -1.0), w + "y must be odd in t on the stored rows");
    require(mirrored(z, -1.0), w + "z must be odd in t on the stored rows");
    require(dominant_harmonic(x) == k.a && dominant_harmonic(y) == k.a,
            w + "the x and y spectra must peak at harmonic " + std::to_string(k.a));
    require(lane_min(x) >= -0.82 && lane_min(x) <= -0.56,
            w + "x must reach down to between -0.82 and -0.56, reaches " + text12(lane_min(x)));
    require(lane_peak(y) >= 0.37 && lane_peak(y) <= 0.76,
            w + "|y| must peak in [0.37, 0.76], peaks at " + text12(lane_peak(y)));
    require(lane_peak(z) >= d.low && lane_peak(z) <= d.high,
            w + "|z| must peak in [" + text12(d.low) + ", " + text12(d.high) + "], peaks at " +
                text12(lane_peak(z)));
    require(wrap_step(p) == step(p, 0, 1) && wrap_step(p) <= largest_inner_step(p),
            w + "the wrap must be an ordinary step, is " + text12(wrap_step(p)));
    require(largest_bend(p) <= 0.001, w + "must be smooth; a row bends by " + text12(largest_bend(p)));
}

}  // namespace

void ribbon_family(Collection& c) {
    for (const Depth& d : kDepths) {
        for (const Pair& k : kPairs) {
            Pattern p = make_pattern(
                "ribbon_" + std::to_string(k.a) + "_" + std::to_string(k.b) + "_" + d.name, kDescription,
                kPeriod, 3, [k, d](int i) {
                    const long ai = static_cast<long>(k.a) * i;
                    const long bi = static_cast<long>(k.b) * i;
                    const double r = (1.0 + kSwell * cyc_cos(bi, kPeriod)) / (1.0 + kSwell);
                    return Row{r * cyc_cos(ai, kPeriod), kAspect * r * cyc_sin(ai, kPeriod),
                               d.amplitude * cyc_sin(bi, kPeriod)};
                });
            normalise_peak(p.rows, 0.82);
            check_ribbon(p, k, d);
            c.patterns.push_back(std::move(p));
        }
    }
}

}  // namespace gen
