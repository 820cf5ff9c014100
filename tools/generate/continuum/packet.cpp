// Oscillation packets (packet_<kind>_<n>): for n = 2, 3, 4, 5 the kinds
// alternating, cascading, crossing and depth, 512 pips, dimensions 3 for depth
// and 2 otherwise.
//
// The rule. Packet j (j = 0 .. n - 1) starts at pip a_j = round(j P / n) and
// lasts M = 1 + floor(435 / n) pips (218, 146, 109, 88), so its M - 1 inner
// rows move and the rows from a_j + M up to a_(j+1) rest at (0, 0, 0); the rest
// rows add up to P - n (M - 1), 77 to 80 rows. Within packet j, at
// tau = (i - a_j) / M in [0, 1]:
//
//   envelope   E(tau) = e(1 - |2 tau - 1|), e the smootherstep, rising from 0 at
//              the edges (zero speed and acceleration there) to 1 at the middle;
//   swing      X(tau) = E(tau) cos(2 pi c (tau - 1/2)), c = 2 oscillations for
//              n = 2, 3 and c = 1 for n = 4, 5, with its crest of 1 at the middle;
//   sign       sigma_j = (-1)^j.
//
//   alternating: x = sigma_j X, y = 0.45 sigma_j E: each packet mirrors the one
//                before through the centre;
//   depth:       alternating with z = (0.347 / 0.82) sigma_j E cos(pi c (tau - 1/2));
//   crossing:    x = sigma_j X, y = 1.2 sigma_j E (1 - 2 tau): the side motion
//                crosses from one side to the other once in each packet;
//   cascading:   x = alpha_j sigma_j X, y = 0.45 alpha_j E with alpha_j = (35/41)^j:
//                each packet smaller than the one before, the side motion always
//                to +y; packet 1's crest of -35/41 bounds x below at -0.70.
//
// Every coordinate is then multiplied by 0.82: the raw path peaks at 1, the
// crest of packet 0, and nowhere exceeds it. Outside the packets every row is
// exactly (0, 0, 0), row 0 included. The facts the family must have are
// measured on the stored rows below, so a change that breaks one stops the
// build. For n = 4 the packets are an odd number of pips long and their
// middles fall between rows, so the largest stored x is a little under 0.82
// (0.8197).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "continuum/cyclic.hpp"
#include "families.hpp"

namespace gen {
namespace {

constexpr int kPeriod = 512;
const char* const kDescription =
    "Compact, smooth-edged oscillation packets arranged around a closed phrase, with shaped side motion.";

enum class Kind { alternating, cascading, crossing, depth };

struct Member {
    const char* kind_name;
    Kind kind;
};
const Member kKinds[4] = {{"alternating", Kind::alternating},
                          {"cascading", Kind::cascading},
                          {"crossing", Kind::crossing},
                          {"depth", Kind::depth}};

constexpr double kPeak = 0.82;
constexpr double kSide = 0.45;
constexpr double kCrossSide = 1.2;
constexpr double kDepth = 0.347 / kPeak;
constexpr double kCascade = 35.0 / 41.0;

int packet_start(int j, int n) { return static_cast<int>(std::lround(static_cast<double>(j) * kPeriod / n)); }
int packet_length(int n) { return 1 + 435 / n; }
int oscillations(int n) { return n <= 3 ? 2 : 1; }

// The raw point of packet j at tau in [0, 1].
Row raw_point(Kind kind, int n, int j, double tau) {
    const double env = smootherstep(1.0 - std::fabs(2.0 * tau - 1.0));
    const int c = oscillations(n);
    const double swing = env * std::cos(two_pi * c * (tau - 0.5));
    const double sign = j % 2 == 0 ? 1.0 : -1.0;
    switch (kind) {
        case Kind::alternating:
            return {sign * swing, kSide * sign * env, 0.0};
        case Kind::depth:
            return {sign * swing, kSide * sign * env, kDepth * sign * env * std::cos(pi * c * (tau - 0.5))};
        case Kind::crossing:
            return {sign * swing, kCrossSide * sign * env * (1.0 - 2.0 * tau), 0.0};
        case Kind::cascading: {
            const double alpha = std::pow(kCascade, j);
            return {alpha * sign * swing, kSide * alpha * env, 0.0};
        }
    }
    return {0.0, 0.0, 0.0};
}

Row packet_row(Kind kind, int n, int i) {
    const int m = packet_length(n);
    for (int j = 0; j < n; ++j) {
        const int a = packet_start(j, n);
        if (i > a && i < a + m) {
            const Row r = raw_point(kind, n, j, static_cast<double>(i - a) / m);
            return {kPeak * r[0] + 0.0, kPeak * r[1] + 0.0, kPeak * r[2] + 0.0};
        }
    }
    return {0.0, 0.0, 0.0};
}

// ---------------------------------------------------------------------------
// Facts, measured on the stored rows.

bool is_rest(const Pattern& p, int i) { return stores(p, i, {0.0, 0.0, 0.0}); }

// Sign changes of one axis over rows first .. last, skipping zeros.
int sign_changes(const Pattern& p, int first, int last, int axis) {
    int changes = 0;
    double prev = 0.0;
    for (int i = first; i <= last; ++i) {
        const double v = stored(p, i % kPeriod, axis);
        if (v == 0.0) continue;
        if (prev != 0.0 && (v > 0.0) != (prev > 0.0)) ++changes;
        prev = v;
    }
    return changes;
}

void check_packet(const Pattern& p, Kind kind) {
    const std::string w = p.name + ": ";
    require(is_rest(p, 0), w + "row 0 must be the rest (0, 0, 0)");

    // Moving stretches: maximal runs of rows that are not the rest, counted
    // from row 0 (a rest row) round the period.
    int rest_rows = 0;
    std::vector<std::pair<int, int>> stretches;  // first and last row
    for (int i = 0; i < kPeriod; ++i) {
        if (is_rest(p, i)) {
            ++rest_rows;
        } else if (i == 0 || is_rest(p, i - 1)) {
            stretches.push_back({i, i});
        } else {
            stretches.back().second = i;
        }
    }
    const int n = static_cast<int>(p.name.back() - '0');
    require(static_cast<int>(stretches.size()) == n, w + "must move in " + std::to_string(n) + " stretches, moves in " +
                                                         std::to_string(stretches.size()));
    require(rest_rows >= 77 && rest_rows <= 80,
            w + "the rests must add up to 77 to 80 rows, add up to " + std::to_string(rest_rows));

    for (const auto& [first, last] : stretches) {
        const std::string at = w + "stretch at row " + std::to_string(first) + ": ";
        // Smooth edges: the path leaves and regains the rest without a jump.
        for (const int i : {first, last}) {
            for (int a = 0; a < 3; ++a) {
                require(std::fabs(stored(p, i, a)) < 2e-4, at + "does not start or end smoothly at row " + std::to_string(i));
            }
        }
        // x swings through at least one oscillation; y moves more slowly.
        const int x_turns = sign_changes(p, first, last, 0);
        const int y_turns = sign_changes(p, first, last, 1);
        require(x_turns >= 2, at + "x must swing through an oscillation");
        require(y_turns < x_turns, at + "y must move more slowly than x");
    }

    const double peak = stored_peak(p);
    require(peak <= kPeak && peak >= 0.8196, w + "peak coordinate " + text12(peak) + " is not 0.82");

    const std::vector<double> x = stored_lane(p, 0);
    require(round_to(lane_max(x), 3) == 0.82, w + "x must reach 0.82, reaches " + text12(lane_max(x)));
    if (kind == Kind::cascading) {
        require(lane_min(x) >= -0.70 && round_to(lane_min(x), 2) == -0.70,
                w + "x must keep within -0.70 .. 0.82, falls to " + text12(lane_min(x)));
    } else {
        require(round_to(lane_min(x), 3) == -0.82, w + "x must reach -0.82, reaches " + text12(lane_min(x)));
    }
    if (kind == Kind::depth) {
        const std::vector<double> z = stored_lane(p, 2);
        require(round_to(lane_max(z), 3) == 0.347 && round_to(lane_min(z), 3) == -0.347,
                w + "z must span -0.347 .. 0.347, spans " + text12(lane_min(z)) + " .. " + text12(lane_max(z)));
    }
}

// The raw path, sampled sixteen times a pip, never exceeds its peak of 1.
void check_continuous_peak(const std::string& name, Kind kind, int n) {
    const int m = packet_length(n);
    for (int j = 0; j < n; ++j) {
        for (int s = 0; s <= 16 * m; ++s) {
            for (double v : raw_point(kind, n, j, s / (16.0 * m))) {
                require(std::fabs(v) <= 1.0 + 1e-15, name + ": the raw path exceeds its peak in packet " + std::to_string(j));
            }
        }
    }
}

}  // namespace

void packet_family(Collection& c) {
    for (int n = 2; n <= 5; ++n) {
        for (int j = 0; j < n; ++j) {
            const int next = j + 1 < n ? packet_start(j + 1, n) : kPeriod;
            require(next - packet_start(j, n) >= packet_length(n),
                    "packet family: packet " + std::to_string(j) + " overruns the next for n = " + std::to_string(n));
        }
        std::size_t alternating = 0;
        for (const Member& m : kKinds) {
            const Kind kind = m.kind;
            Pattern p = make_pattern("packet_" + std::string(m.kind_name) + "_" + std::to_string(n), kDescription,
                                     kPeriod, kind == Kind::depth ? 3 : 2,
                                     [kind, n](int i) { return packet_row(kind, n, i); });
            check_continuous_peak(p.name, kind, n);
            check_packet(p, kind);
            if (kind == Kind::alternating) alternating = c.patterns.size();
            if (kind == Kind::depth) {
                require_same_xy(p, c.patterns[alternating]);
            }
            c.patterns.push_back(std::move(p));
        }
    }
}

}  // namespace gen
