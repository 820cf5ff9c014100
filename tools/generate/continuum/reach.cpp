// Reaches (reach_<kind>_<n>): for n = 3, 4, 5, 7 the kinds scoop, hook, lift
// and recoil, 1024 pips, dimensions 3 for lift and 2 otherwise.
//
// The rule. The period holds n equal reaches of P / n pips; row i lies in
// reach k = floor(i n / P) at the fraction s = i n / P - k of it, in [0, 1).
//
//   Direction and length of reach k: theta_k = 2 pi k / n, along the unit
//   vector u_k = (cos theta_k, sin theta_k), with the side vector
//   v_k = (-sin theta_k, cos theta_k); length l_0 = 1 and, for k >= 1,
//   l_k = 0.99 - 0.19 (k - 1) / (n - 2).
//
//   Along profile, with the far fraction q = 0.442 (scoop, hook, lift) or
//   q = 1/3 (recoil): A(s) = 0.5 - 0.5 cos(pi s / q) for s < q, and
//   A(s) = 0.5 + 0.5 cos(pi (s - q) / (1 - q)) from q on. A rises from 0 to 1
//   at s = q and falls back to 0, with zero speed at both ends and at q.
//
//   Side profile S(s):
//     scoop, lift: S = c sin^2(pi s) sin(2 pi s), c = (0.12 / 0.82) / (3 sqrt(3) / 8),
//                  out to +v on the way out and to -v on the way back, at most
//                  0.12 / 0.82 either way;
//     hook:        S = -1.6558 sin^2(pi s) ((1 + cos(pi s))^4 / 16 - 0.005), a swing
//                  to -v that peaks near s = 0.27 and comes back on the same side
//                  but for a dip of under 1% of the swing across, late in the return;
//     recoil:      S = +0.4 A (1 - A) before q and -0.4 A (1 - A) from q on, so the
//                  side offset stops with the reach at its far point.
//
//   Raw point: l_k (A(s) u_k + S(s) v_k); lift adds
//   z = (0.393 / 0.82) l_k (-1)^k A(s). Every coordinate is then multiplied by
//   0.82: the raw path peaks at 1, which is x at the far point of reach 0
//   (s = q, A = 1, S on y), and nowhere exceeds it.
//
// So each reach leaves the centre and settles back on it with zero speed; the
// path stops nowhere else, except that recoil also stops at each far point
// (A and S both stand still at s = 1/3). Scoop and hook share A and differ only
// in S; lift is scoop with z added. The facts the family must have are measured
// on the stored rows below, so a change that breaks one stops the build. The
// far point of scoop's first reach (its point farthest from the centre) lies
// 0.8226 from the centre at 4.7 degrees, a little before s = q, where x is just
// under 0.82 and y about 0.067: the coordinate peak is 0.82 while the distance
// of the far point is slightly more.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "continuum/cyclic.hpp"
#include "families.hpp"

namespace gen {
namespace {

constexpr int kPeriod = 1024;
const char* const kDescription =
    "Separate shaped reaches depart from and settle at a shared centre, without reset jumps.";

enum class Kind { scoop, hook, lift, recoil };

struct Member {
    const char* kind_name;
    Kind kind;
};
const Member kKinds[4] = {{"scoop", Kind::scoop}, {"hook", Kind::hook}, {"lift", Kind::lift}, {"recoil", Kind::recoil}};
const int kCounts[4] = {3, 4, 5, 7};

constexpr double kPeak = 0.82;
constexpr double kFarShaped = 0.442;
constexpr double kFarRecoil = 1.0 / 3.0;
const double kScoopSide = (0.12 / kPeak) / (3.0 * std::sqrt(3.0) / 8.0);
constexpr double kHookSide = 1.6558;
constexpr double kHookCross = 0.005;
constexpr double kRecoilSide = 0.4;
constexpr double kLift = 0.393 / kPeak;

double far_fraction(Kind kind) { return kind == Kind::recoil ? kFarRecoil : kFarShaped; }

double reach_length(int k, int n) { return k == 0 ? 1.0 : 0.99 - 0.19 * (k - 1) / (n - 2); }

double along(double s, double q) {
    return s < q ? 0.5 - 0.5 * std::cos(pi * s / q) : 0.5 + 0.5 * std::cos(pi * (s - q) / (1.0 - q));
}

double side(Kind kind, double s, double q) {
    const double sp = std::sin(pi * s);
    switch (kind) {
        case Kind::scoop:
        case Kind::lift:
            return kScoopSide * sp * sp * std::sin(two_pi * s);
        case Kind::hook: {
            const double w = 1.0 + std::cos(pi * s);
            return -kHookSide * sp * sp * (w * w * w * w / 16.0 - kHookCross);
        }
        case Kind::recoil: {
            const double a = along(s, q);
            return (s < q ? kRecoilSide : -kRecoilSide) * a * (1.0 - a);
        }
    }
    return 0.0;
}

// The raw point of reach k at the fraction s of it.
Row raw_point(Kind kind, int n, int k, double s) {
    const double q = far_fraction(kind);
    const double theta = two_pi * k / n;
    const double l = reach_length(k, n);
    const double a = along(s, q);
    const double b = side(kind, s, q);
    const double c = std::cos(theta);
    const double sn = std::sin(theta);
    const double z = kind == Kind::lift ? kLift * l * (k % 2 == 0 ? 1.0 : -1.0) * a : 0.0;
    return {l * (a * c - b * sn), l * (a * sn + b * c), z};
}

Row reach_row(Kind kind, int n, int i) {
    const int k = i * n / kPeriod;
    const double s = static_cast<double>(i * n - k * kPeriod) / kPeriod;
    const Row r = raw_point(kind, n, k, s);
    // + 0.0 keeps the exact centre at positive zero.
    return {kPeak * r[0] + 0.0, kPeak * r[1] + 0.0, kPeak * r[2] + 0.0};
}

// ---------------------------------------------------------------------------
// Facts, measured on the stored rows.

double degrees(double rad) { return rad * 180.0 / pi; }

// Angle difference wrapped into (-pi, pi].
double wrap_angle(double a) {
    while (a > pi) a -= two_pi;
    while (a <= -pi) a += two_pi;
    return a;
}

struct Stored {
    std::vector<Row> rows;
    explicit Stored(const Pattern& p) {
        for (int i = 0; i < p.period; ++i) {
            rows.push_back({stored(p, i, 0), stored(p, i, 1), stored(p, i, 2)});
        }
    }
    const Row& at(int i) const {
        const int n = static_cast<int>(rows.size());
        return rows[static_cast<std::size_t>(((i % n) + n) % n)];
    }
    // Largest per-axis move from row i to row i + 1.
    double step(int i) const {
        double m = 0.0;
        for (std::size_t a = 0; a < 3; ++a) m = std::max(m, std::fabs(at(i + 1)[a] - at(i)[a]));
        return m;
    }
};

double planar(const Row& r) { return std::hypot(r[0], r[1]); }

double circular_gap(double a, double b, double n) { return std::fabs(circular_distance(a, b, n)); }

// The row of reach k farthest from the centre in the plane.
int far_row(const Stored& st, int n, int k) {
    int best = -1;
    for (int i = 0; i < kPeriod; ++i) {
        if (i * n / kPeriod == k && (best < 0 || planar(st.at(i)) > planar(st.at(best)))) best = i;
    }
    return best;
}

void check_reach(const Pattern& p, Kind kind, int n) {
    const std::string w = p.name + ": ";
    const Stored st(p);
    const double reach = static_cast<double>(kPeriod) / n;
    // A step below a quarter of 0.82 / (P / n) counts as standing still.
    const double still = 0.25 * kPeak / reach;

    require(stores(p, 0, {0.0, 0.0, 0.0}), w + "row 0 must be the centre (0, 0, 0)");

    // Rest times: the centre between reaches, and for recoil the far points.
    std::vector<double> rests;
    for (int k = 0; k < n; ++k) {
        const double t = k * reach;
        rests.push_back(t);
        const int i = static_cast<int>(std::lround(t));
        const Row& r = st.at(i);
        require(std::max({std::fabs(r[0]), std::fabs(r[1]), std::fabs(r[2])}) < 2e-4,
                w + "row " + std::to_string(i) + " must lie on the centre between reaches");
        if (kind == Kind::recoil) rests.push_back(t + reach / 3.0);
    }
    // Still only at a rest, and still at every rest.
    for (int i = 0; i < kPeriod; ++i) {
        if (st.step(i) >= still) continue;
        double nearest = kPeriod;
        for (double t : rests) nearest = std::min(nearest, circular_gap(i + 0.5, t, kPeriod));
        require(nearest <= reach / 8.0, w + "stands still at row " + std::to_string(i) + " away from a rest");
    }
    for (double t : rests) {
        const int i = static_cast<int>(std::floor(t));
        require(st.step(i) < still,
                w + "does not come to rest at pip " + text12(t));
    }

    // Far points: the first along +x, the others round the circle and shorter.
    const int far0 = far_row(st, n, 0);
    const double d0 = planar(st.at(far0));
    const double a0 = std::atan2(st.at(far0)[1], st.at(far0)[0]);
    require(std::fabs(degrees(a0)) < 15.0, w + "the first reach must point along +x, points at " +
                                               text12(degrees(a0)) + " degrees");
    for (int k = 1; k < n; ++k) {
        const int f = far_row(st, n, k);
        const double d = planar(st.at(f));
        const double a = std::atan2(st.at(f)[1], st.at(f)[0]);
        require(std::fabs(degrees(wrap_angle(a - a0 - two_pi * k / n))) < 2.0,
                w + "reach " + std::to_string(k) + " is not at an equal angle round the circle");
        require(d < d0, w + "reach " + std::to_string(k) + " is not shorter than the first");
        if (kind != Kind::hook) {
            require(d >= 0.65 && d <= 0.82, w + "reach " + std::to_string(k) + " has length " + text12(d) +
                                                ", not within 0.65 .. 0.82");
        }
        if (kind == Kind::recoil) {
            const double t = k * reach + reach / 3.0;
            require(circular_gap(f, t, kPeriod) <= 1.0,
                    w + "reach " + std::to_string(k) + " does not rest at its far point");
        }
    }
    if (kind == Kind::recoil) {
        require(circular_gap(far0, reach / 3.0, kPeriod) <= 1.0, w + "the first reach does not rest at its far point");
    }

    // Peak coordinate 0.82, reached by x in the first reach.
    double peak = 0.0;
    int peak_row = -1;
    int peak_axis = -1;
    for (int i = 0; i < kPeriod; ++i) {
        for (int a = 0; a < 3; ++a) {
            const double v = std::fabs(st.at(i)[static_cast<std::size_t>(a)]);
            if (v > peak) {
                peak = v;
                peak_row = i;
                peak_axis = a;
            }
        }
    }
    require(peak <= kPeak && peak >= 0.8196, w + "peak coordinate " + text12(peak) + " is not 0.82");
    require(peak_axis == 0 && peak_row * n / kPeriod == 0 && st.at(peak_row)[0] > 0,
            w + "the peak must be +x in the first reach");

    // The side motion of the first reach, before and after its far point.
    double out_hi = -1.0;
    double out_lo = 1.0;
    double back_hi = -1.0;
    double back_lo = 1.0;
    for (int i = 0; i * n / kPeriod == 0; ++i) {
        const double y = st.at(i)[1];
        if (i <= far0) {
            out_hi = std::max(out_hi, y);
            out_lo = std::min(out_lo, y);
        } else {
            back_hi = std::max(back_hi, y);
            back_lo = std::min(back_lo, y);
        }
    }
    if (kind == Kind::scoop || kind == Kind::lift) {
        require(round_to(d0, 3) == 0.823, w + "the first far point lies " + text12(d0) + " from the centre, not 0.823");
        require(degrees(a0) >= 4.4 && degrees(a0) <= 5.0,
                w + "the first far point lies " + text12(degrees(a0)) + " degrees off the axis, not about 4.7");
        require(round_to(out_hi, 2) == 0.12 && out_lo >= 0.0,
                w + "must bulge 0.12 to +y on the way out, bulges " + text12(out_hi));
        require(round_to(back_lo, 2) == -0.12 && round_to(std::max(out_hi, back_hi), 2) == 0.12,
                w + "must bulge 0.12 to -y on the way back, bulges " + text12(back_lo));
    }
    if (kind == Kind::hook) {
        require(round_to(out_lo, 2) == -0.36 && out_hi <= 0.0,
                w + "must swing 0.36 to -y on the way out, swings " + text12(out_lo));
        require(back_hi > 0.0 && back_hi <= 0.01 * 0.36,
                w + "must come back on the -y side, crossing by under 1% of the swing; crosses by " + text12(back_hi));
    }
}

// Scoop and hook move identically along each reach; lift is scoop plus z.
void check_pair(const Pattern& scoop, const Pattern& other, Kind kind, int n) {
    const std::string w = other.name + ": ";
    if (kind != Kind::lift) {
        for (int i = 0; i < kPeriod; ++i) {
            const double theta = two_pi * (i * n / kPeriod) / n;
            const double c = std::cos(theta);
            const double s = std::sin(theta);
            const double a1 = stored(scoop, i, 0) * c + stored(scoop, i, 1) * s;
            const double a2 = stored(other, i, 0) * c + stored(other, i, 1) * s;
            require(std::fabs(a1 - a2) <= 3e-12,
                    w + "must move along its reach as " + scoop.name + " does, differs at row " + std::to_string(i));
        }
    } else {
        require_same_xy(other, scoop);
        const std::vector<double> z = stored_lane(other, 2);
        const double hi = lane_max(z);
        const double lo = lane_min(z);
        require(round_to(hi, 3) == 0.393 && round_to(lo, 2) == -0.39,
                w + "z must span about -0.39 .. +0.393, spans " + text12(lo) + " .. " + text12(hi));
    }
}

// The raw path, sampled sixteen times a pip, never exceeds its peak of 1, so
// the scaling by 0.82 is the uniform peak scaling of the continuous path.
void check_continuous_peak(const std::string& name, Kind kind, int n) {
    for (int j = 0; j < kPeriod * 16; ++j) {
        const double t = j / 16.0 * n / kPeriod;
        const int k = static_cast<int>(std::floor(t));
        const Row r = raw_point(kind, n, k, t - k);
        for (double v : r) {
            require(std::fabs(v) <= 1.0 + 1e-15, name + ": the raw path exceeds its peak at pip " + text12(j / 16.0));
        }
    }
}

}  // namespace

void reach_family(Collection& c) {
    for (const int n : kCounts) {
        std::size_t scoop = 0;
        for (const Member& m : kKinds) {
            const Kind kind = m.kind;
            Pattern p = make_pattern("reach_" + std::string(m.kind_name) + "_" + std::to_string(n), kDescription,
                                     kPeriod, kind == Kind::lift ? 3 : 2,
                                     [kind, n](int i) { return reach_row(kind, n, i); });
            check_continuous_peak(p.name, kind, n);
            check_reach(p, kind, n);
            if (kind == Kind::scoop) {
                scoop = c.patterns.size();
            } else if (kind != Kind::recoil) {
                check_pair(c.patterns[scoop], p, kind, n);
            }
            c.patterns.push_back(std::move(p));
        }
    }
}

}  // namespace gen
