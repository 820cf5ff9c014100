// Vertex tours (tour_<n>_<k>) and serpentine scans (scan_<kind>_<rows>),
// 1024 pips each: straight legs between stops, every leg eased by
// smootherstep e(s) = s^3 (6s^2 - 15s + 10). Leg times are real: a leg from A
// to B that starts at T0 and ends at T1 holds the pips T0 <= i < T1, and row
// i is A + (B - A) e((i - T0) / (T1 - T0)); the path reaches stop 0 at pip 0
// and returns to it at pip 1024.
//
// tour: n vertices, vertex m at phi = 2 pi m / n with the raw position
//   (R cos phi, 0.68 R sin phi, z), R = 0.975 + 0.2 cos(3 phi + 0.2),
// z = 0.275 sin(2 phi) from tour_11_3 on (the last eight members) and 0
// before. Every vertex is multiplied by 0.82 / R(0), which puts vertex 0 at
// (0.82, 0, 0). Stop j (j = 0 .. n-1) is vertex (j k) mod n, so the tour draws
// a star polygon; the leg from stop j to the next lasts 3, 2 or 2 units for
// j mod 3 = 0, 1, 2, and stop j is reached at pip (1024 S_j) / U, S_j the
// units of the legs before it and U those of all n legs.
//
// scan: for R rows (3 to 6) a closed list of 2R + 3 waypoints, waypoint w
// reached at pip (1024 w) / (2R + 3). In raw units, row r (0 .. R-1) lies at
// y = -0.7 + (1.4 r) / (R - 1) and contributes its two end points, even rows
// from x = -0.7 to 0.7 and odd rows back. The kind reshapes these 2R points:
//   flat    as they are;
//   bowed   x' = x + 0.2 cos(pi y), then y' = y + 0.1 sin(2 x');
//   tilted  x' = x + 0.3 y and y' = y - 0.2 x, both from the original x, y;
//   depth   x, y kept, z = 0.38 cos(pi v / 2 + 0.4 u), u = x / 0.7, v = y / 0.7.
// The outer return follows: (0.98, 1, z1), (-1, 1, 0), (-1, -0.95, 0) with
// z1 = 0.1 for depth and 0 otherwise, then back to waypoint 0. Every
// waypoint is multiplied by 0.82. Only depth moves on z.
#include "families.hpp"

#include <string>

namespace gen {
namespace {

constexpr int kPeriod = 1024;

Pattern tour_pattern(std::string name, std::string description, int dimensions, Tour tour) {
    return make_pattern(std::move(name), std::move(description), kPeriod, dimensions,
                        [tour = std::move(tour)](int i) { return tour.at(i); });
}

struct StarTour {
    int n;
    int k;
};

constexpr StarTour kTours[16] = {{5, 2},  {7, 2},  {7, 3},  {8, 3},  {9, 2},  {9, 4},  {10, 3}, {11, 2},
                                 {11, 3}, {11, 4}, {12, 5}, {13, 2}, {13, 3}, {13, 4}, {13, 5}, {14, 3}};

Row tour_vertex(int m, int n, bool depth) {
    const double phi = two_pi * m / n;
    const double r = 0.975 + 0.2 * std::cos(3.0 * phi + 0.2);
    return {r * std::cos(phi), 0.68 * r * std::sin(phi), depth ? 0.275 * std::sin(2.0 * phi) : 0.0};
}

}  // namespace

void tour_family(Collection& c) {
    const std::string description = "A noncircular vertex tour with eased corners and alternating dwell lengths.";
    for (int member = 0; member < 16; ++member) {
        const StarTour st = kTours[member];
        const bool depth = member >= 8;
        const double scale = 0.82 / tour_vertex(0, st.n, depth)[0];
        static constexpr int kUnits[3] = {3, 2, 2};
        int total = 0;
        for (int j = 0; j < st.n; ++j) {
            total += kUnits[j % 3];
        }
        Tour tour{{}, {}, kPeriod};
        int before = 0;
        for (int j = 0; j < st.n; ++j) {
            tour.stops.push_back(scaled(tour_vertex((j * st.k) % st.n, st.n, depth), scale));
            tour.times.push_back(static_cast<double>(kPeriod * before) / total);
            before += kUnits[j % 3];
        }
        const std::string name = "tour_" + std::to_string(st.n) + "_" + std::to_string(st.k);
        require(round12(tour.stops[0][0]) == 0.82 && tour.stops[0][1] == 0.0 && tour.stops[0][2] == 0.0,
                "pattern " + name + ": vertex 0 must lie at (0.82, 0, 0)");
        Pattern p = tour_pattern(name, description, depth ? 3 : 2, std::move(tour));
        require(stores(p, 0, {0.82, 0.0, 0.0}), "pattern " + p.name + ": row 0 must be vertex 0, (0.82, 0, 0)");
        require(round12(peak_magnitude(p.rows)) == 0.82,
                "pattern " + p.name + ": vertex 0 must hold the largest coordinate, 0.82");
        c.patterns.push_back(std::move(p));
    }
    require(c.patterns.back().name == "tour_14_3", "tour: the members must end with tour_14_3");
}

void scan_family(Collection& c) {
    const std::string description = "An eased serpentine scan and an explicit outer return to the starting point.";
    const char* const kinds[4] = {"flat", "bowed", "tilted", "depth"};
    for (int rows = 3; rows <= 6; ++rows) {
        for (int kind = 0; kind < 4; ++kind) {
            std::vector<Row> raw;
            for (int r = 0; r < rows; ++r) {
                const double y = -0.7 + 1.4 * r / (rows - 1);
                const double from = r % 2 == 0 ? -0.7 : 0.7;
                raw.push_back({from, y, 0.0});
                raw.push_back({-from, y, 0.0});
            }
            for (Row& w : raw) {
                const double x = w[0];
                const double y = w[1];
                if (kind == 1) {
                    w[0] = x + 0.2 * std::cos(pi * y);
                    w[1] = y + 0.1 * std::sin(2.0 * w[0]);
                } else if (kind == 2) {
                    w[0] = x + 0.3 * y;
                    w[1] = y - 0.2 * x;
                } else if (kind == 3) {
                    const double u = x / 0.7;
                    const double v = y / 0.7;
                    w[2] = 0.38 * std::cos(pi * v / 2.0 + 0.4 * u);
                }
            }
            raw.push_back({0.98, 1.0, kind == 3 ? 0.1 : 0.0});
            raw.push_back({-1.0, 1.0, 0.0});
            raw.push_back({-1.0, -0.95, 0.0});
            const int legs = 2 * rows + 3;
            require(static_cast<int>(raw.size()) == legs, "scan: a scan has 2R + 3 waypoints");
            Tour tour{{}, {}, kPeriod};
            for (int w = 0; w < legs; ++w) {
                tour.stops.push_back(scaled(raw[static_cast<std::size_t>(w)], 0.82));
                tour.times.push_back(static_cast<double>(kPeriod * w) / legs);
            }
            Pattern p = tour_pattern(std::string("scan_") + kinds[kind] + "_" + std::to_string(rows), description,
                                     kind == 3 ? 3 : 2, std::move(tour));
            require(round12(peak_magnitude(p.rows)) == 0.82,
                    "pattern " + p.name + ": the outer return must reach 0.82");
            c.patterns.push_back(std::move(p));
        }
    }
}

}  // namespace gen
