// Noise paths of the atlas collection: closed paths through hash-indexed
// control points.
//
// Control points. Pattern `name` has K control points per lane, spaced evenly
// over its 1024 pips: point j sits at the real time T_j = (1024 j) / K. Its
// value on lane `lane` (one of "x", "y", "z", or "r" for the radius of a
// ripple) is derived from the SHA-256 digest of the UTF-8 message
//
//     velmora/noise/<name>/<lane>/<j>        e.g. "velmora/noise/noise_drift_5/x/0"
//
// by reading the first 8 bytes of the digest as a big-endian unsigned 64-bit
// integer u and keeping its top 53 bits: v = (u >> 11) / 2^52 - 1. Every v is
// an exact double in [-1, 1); no random state is kept anywhere.
//
// Lanes. A lane moves from point to point by smootherstep and returns to
// point 0 at pip 1024 (a closed level sequence). The kinds use the lanes as
// follows, and every table is then peak-normalised to 0.82:
//   drift   x = 0.2815 + 0.345 X,  y = -0.2535 + Y
//           (a wandering path around an off-centre mean);
//   orbit   x = cos theta + 0.5 X,  y = 1.04 (sin theta + 0.5 Y)
//           (one revolution per period, perturbed by the lanes);
//   ripple  rho = lane through the radii s_j (0.54 + (1 - 0.54) (v_j + 1) / 2),
//           s_j = +1 for even j and -1 for odd j, on lane "r";
//           x = rho cos(theta + 2.954),  y = rho sin(theta + 2.954)
//           (the signed radius passes through zero between points of opposite
//           sign, so the path crosses the centre and draws K - 1 lobes: with K
//           odd, the last and the first point share their sign);
//   depth   x = X, y = Y, z = Z, except that z is mirrored when its largest
//           sampled excursion is negative, so that the depth lane peaks
//           toward +z.
// theta = 2 pi i / 1024. The offsets and scales of drift and orbit, and the
// lobe floor and phase of ripple, set the shapes of noise_drift_5,
// noise_orbit_6 and noise_ripple_5; the checks below hold them to it.
#include "families.hpp"
#include "sha256.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

namespace gen {

namespace {

constexpr int kPeriod = 1024;

// Drift: centre offset and per-axis scale before normalisation.
constexpr double kDriftCentreX = 0.2815;
constexpr double kDriftScaleX = 0.345;
constexpr double kDriftCentreY = -0.2535;
// Orbit: perturbation size and vertical scale.
constexpr double kOrbitPerturbation = 0.5;
constexpr double kOrbitScaleY = 1.04;
// Ripple: smallest lobe radius and the phase of the revolution.
constexpr double kRippleFloor = 0.54;
constexpr double kRipplePhase = 2.954;

// The control value of point j on `lane` of pattern `name`.
double control_value(const std::string& name, const std::string& lane, int j) {
    const Digest d = sha256("velmora/noise/" + name + "/" + lane + "/" + std::to_string(j));
    std::uint64_t u = 0;
    for (int b = 0; b < 8; ++b) {
        u = (u << 8) | d[static_cast<std::size_t>(b)];
    }
    return static_cast<double>(u >> 11) / 4503599627370496.0 - 1.0;  // 2^52
}

std::vector<double> knot_times(int k) {
    std::vector<double> times;
    for (int j = 0; j < k; ++j) {
        times.push_back(1024.0 * j / k);
    }
    return times;
}

std::vector<double> control_values(const std::string& name, const std::string& lane, int k) {
    std::vector<double> values;
    for (int j = 0; j < k; ++j) {
        values.push_back(control_value(name, lane, j));
    }
    return values;
}

// The closed smootherstep lane through `levels` at `times`, row by row.
std::vector<double> sampled_lane(const std::vector<double>& times, const std::vector<double>& levels) {
    std::vector<double> out;
    out.reserve(kPeriod);
    for (int i = 0; i < kPeriod; ++i) {
        out.push_back(level_sequence(times, levels, i, kPeriod));
    }
    return out;
}

double axis_min(const Rows& rows, std::size_t a) {
    double m = rows[0][a];
    for (const Row& r : rows) m = std::min(m, r[a]);
    return m;
}
double axis_max(const Rows& rows, std::size_t a) {
    double m = rows[0][a];
    for (const Row& r : rows) m = std::max(m, r[a]);
    return m;
}
double axis_mean(const Rows& rows, std::size_t a) {
    double s = 0.0;
    for (const Row& r : rows) s += r[a];
    return s / static_cast<double>(rows.size());
}

// Amplitude of harmonic h (cycles per period) on axis a; h = 0 gives |mean|.
double harmonic(const Rows& rows, std::size_t a, int h) {
    if (h == 0) {
        return std::fabs(axis_mean(rows, a));
    }
    double re = 0.0;
    double im = 0.0;
    const double n = static_cast<double>(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double angle = two_pi * h * static_cast<double>(i) / n;
        re += rows[i][a] * std::cos(angle);
        im += rows[i][a] * std::sin(angle);
    }
    return 2.0 * std::hypot(re, im) / n;
}

// The value shown to two decimals equals `target`.
bool shows_as(double v, double target) { return std::fabs(v - target) < 0.005; }

std::string describe(const std::string& kind) {
    return "Indexed SHA-256 control points in a closed " + kind + " path. No mutable random state.";
}

void check_extents(const Pattern& p, double x0, double x1, double y0, double y1) {
    const double lo_x = axis_min(p.rows, 0), hi_x = axis_max(p.rows, 0);
    const double lo_y = axis_min(p.rows, 1), hi_y = axis_max(p.rows, 1);
    require(shows_as(lo_x, x0) && shows_as(hi_x, x1) && shows_as(lo_y, y0) && shows_as(hi_y, y1),
            "pattern " + p.name + ": x spans " + text12(lo_x) + " to " + text12(hi_x) + " and y " +
                text12(lo_y) + " to " + text12(hi_y) + ", not " + text12(x0) + " to " + text12(x1) +
                " and " + text12(y0) + " to " + text12(y1));
}

Pattern drift(int k) {
    const std::string name = "noise_drift_" + std::to_string(k);
    const auto times = knot_times(k);
    const auto lx = sampled_lane(times, control_values(name, "x", k));
    const auto ly = sampled_lane(times, control_values(name, "y", k));
    Pattern p = make_pattern(name, describe("drift"), kPeriod, 2, [&](int i) {
        const auto n = static_cast<std::size_t>(i);
        return Row{kDriftCentreX + kDriftScaleX * lx[n], kDriftCentreY + ly[n], 0.0};
    });
    normalise_peak(p.rows, 0.82);
    require(std::hypot(axis_mean(p.rows, 0), axis_mean(p.rows, 1)) > 0.1,
            "pattern " + name + ": a drift must wander around an off-centre mean");
    return p;
}

Pattern orbit(int k) {
    const std::string name = "noise_orbit_" + std::to_string(k);
    const auto times = knot_times(k);
    const auto lx = sampled_lane(times, control_values(name, "x", k));
    const auto ly = sampled_lane(times, control_values(name, "y", k));
    Pattern p = make_pattern(name, describe("orbit"), kPeriod, 2, [&](int i) {
        const auto n = static_cast<std::size_t>(i);
        const double theta = two_pi * i / kPeriod;
        return Row{std::cos(theta) + kOrbitPerturbation * lx[n],
                   kOrbitScaleY * (std::sin(theta) + kOrbitPerturbation * ly[n]), 0.0};
    });
    normalise_peak(p.rows, 0.82);
    for (std::size_t a = 0; a < 2; ++a) {
        const double first = harmonic(p.rows, a, 1);
        for (int h = 0; h <= kPeriod / 2; ++h) {
            require(h == 1 || harmonic(p.rows, a, h) < first,
                    "pattern " + name + ": harmonic " + std::to_string(h) + " outweighs the revolution on " +
                        "xy"[a]);
        }
    }
    return p;
}

Pattern ripple(int k) {
    const std::string name = "noise_ripple_" + std::to_string(k);
    const auto times = knot_times(k);
    std::vector<double> radii = control_values(name, "r", k);
    for (std::size_t j = 0; j < radii.size(); ++j) {
        const double size = kRippleFloor + (1.0 - kRippleFloor) * ((radii[j] + 1.0) / 2.0);
        radii[j] = j % 2 == 0 ? size : -size;
    }
    const auto rho = sampled_lane(times, radii);
    Pattern p = make_pattern(name, describe("ripple"), kPeriod, 2, [&](int i) {
        const double r = rho[static_cast<std::size_t>(i)];
        const double angle = two_pi * i / kPeriod + kRipplePhase;
        return Row{r * std::cos(angle), r * std::sin(angle), 0.0};
    });
    normalise_peak(p.rows, 0.82);
    int crossings = 0;
    for (int i = 0; i < kPeriod; ++i) {
        const double a = rho[static_cast<std::size_t>(i)];
        const double b = rho[static_cast<std::size_t>((i + 1) % kPeriod)];
        crossings += (a > 0.0) != (b > 0.0) ? 1 : 0;
    }
    require(crossings == k - 1, "pattern " + name + ": crosses the centre " + std::to_string(crossings) +
                                    " times, not " + std::to_string(k - 1));
    return p;
}

Pattern depth(int k) {
    const std::string name = "noise_depth_" + std::to_string(k);
    const auto times = knot_times(k);
    const auto lx = sampled_lane(times, control_values(name, "x", k));
    const auto ly = sampled_lane(times, control_values(name, "y", k));
    auto lz = sampled_lane(times, control_values(name, "z", k));
    const auto [lo, hi] = std::minmax_element(lz.begin(), lz.end());
    if (-*lo > *hi) {
        for (double& v : lz) v = -v;
    }
    Pattern p = make_pattern(name, describe("depth"), kPeriod, 3, [&](int i) {
        const auto n = static_cast<std::size_t>(i);
        return Row{lx[n], ly[n], lz[n]};
    });
    normalise_peak(p.rows, 0.82);
    // Depth across all tables never goes below -0.819999514101.
    require(round12(axis_min(p.rows, 2)) >= -0.819999514101,
            "pattern " + name + ": z falls to " + text12(axis_min(p.rows, 2)));
    return p;
}

void check_sha256() {
    require(hex(sha256("")) == "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855" &&
                hex(sha256("abc")) == "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" &&
                hex(sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")) ==
                    "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1",
            "sha256 does not reproduce its reference digests");
}

}  // namespace

void noise_family(Collection& c) {
    check_sha256();
    for (int k : {5, 7, 9, 11}) {
        c.patterns.push_back(drift(k));
    }
    check_extents(c.patterns.end()[-4], 0.15, 0.69, -0.82, 0.69);  // noise_drift_5

    for (int k : {6, 8, 10, 12}) {
        c.patterns.push_back(orbit(k));
    }
    const Pattern& orbit6 = c.patterns.end()[-4];
    require(shows_as(harmonic(orbit6.rows, 0, 1), 0.71) && shows_as(harmonic(orbit6.rows, 1, 1), 0.66),
            "pattern noise_orbit_6: the revolution is " + text12(harmonic(orbit6.rows, 0, 1)) + " on x and " +
                text12(harmonic(orbit6.rows, 1, 1)) + " on y, not 0.71 and 0.66");

    for (int k : {5, 7, 9, 11}) {
        c.patterns.push_back(ripple(k));
    }
    check_extents(c.patterns.end()[-4], -0.82, 0.53, -0.55, 0.65);  // noise_ripple_5

    for (int k : {6, 8, 10, 12}) {
        c.patterns.push_back(depth(k));
    }
}

}  // namespace gen
