/*
 * Appends closed curves to a collection, each given to make_pattern as a function that turns a pip
 * into an angle and the angle into a row. Closure rests on the angle formulas: whole-number
 * multiples of theta return to their start, while the five-petal rose closes after half a turn.
 * Three curves are tested with require at chosen pips before being moved into the collection.
 */
#include "families.hpp"

// The path_ family: closed curves traced once per cycle of n pips, with
// theta = 2 pi i / n.
namespace gen {
namespace {

double theta(int i, int n) { return two_pi * i / n; }

}  // namespace

void path_family(Collection& c) {
    c.patterns.push_back(make_pattern(
        "path_lissajous_2_3", "Two horizontal cycles cross three vertical cycles in a closed eight-beat Lissajous path.",
        512, 2, [](int i) {
            const double t = theta(i, 512);
            return Row{0.78 * std::sin(2.0 * t), 0.68 * std::sin(3.0 * t), 0.0};
        }));

    c.patterns.push_back(make_pattern(
        "path_rose_4", "A signed radial oscillation draws four petals, passing through the centre between them.",
        512, 2, [](int i) {
            const double t = theta(i, 512);
            const double r = 0.82 * std::cos(2.0 * t);
            // A negative r plots on the opposite side of the centre, which yields four petals from
            // two radial cycles. At pip 128, r is -0.82 at a quarter turn, so the point is (0,
            // -0.82).
            return Row{r * std::cos(t), r * std::sin(t), 0.0};
        }));

    Pattern rose_5 = make_pattern(
        "path_rose_5",
        "Five petals in one complete eight-beat traversal; the odd-petal parameter runs through pi, not two pi.",
        512, 2, [](int i) {
            // Half a turn suffices: at phi = pi both r and cos(phi) have changed sign, so x is
            // 0.82 again. A full turn would trace the petals twice.
            const double phi = pi * i / 512;
            const double r = 0.82 * std::cos(5.0 * phi);
            return Row{r * std::cos(phi), r * std::sin(phi), 0.0};
        });
    require(stores(rose_5, 0, {0.82, 0.0, 0.0}) && stores(rose_5, 256, {0.0, 0.0, 0.0}),
            "path_rose_5: must store (0.82, 0) at pip 0 and (0, 0) at pip 256");
    c.patterns.push_back(std::move(rose_5));

    c.patterns.push_back(make_pattern(
        "path_bowed_diamond", "An astroid-shaped loop with inward-curved edges and naturally slow corners.", 512, 2,
        [](int i) {
            const double t = theta(i, 512);
            const double co = std::cos(t);
            const double si = std::sin(t);
            // Cubing keeps the sign and bows the edges inward: at pip 64 both axes are about
            // 0.283, where a straight edge would give 0.4.
            return Row{0.8 * (co * co * co), 0.8 * (si * si * si), 0.0};
        }));

    Pattern orbit = make_pattern(
        "path_orbit_dwell",
        "An ellipse whose phase slows to zero speed at the loop boundary and accelerates through the opposite side.",
        512, 2, [](int i) {
            const double t = theta(i, 512);
            // The phase speed is proportional to 1 - cos(t), so it is zero at pip 0 and greatest
            // at pip 256, and phi still gains exactly one turn.
            const double phi = t - std::sin(t);
            return Row{0.8 * std::cos(phi), 0.6 * std::sin(phi), 0.0};
        });
    require(stores(orbit, 0, {0.8, 0.0, 0.0}), "path_orbit_dwell: must store (0.8, 0) at pip 0");
    for (int a = 0; a < 2; ++a) {
        const double near_end = std::fabs(stored(orbit, 511, a) - stored(orbit, 0, a));
        const double near_start = std::fabs(stored(orbit, 1, a) - stored(orbit, 0, a));
        // Near pip 0 phi is about t cubed over 6, or 3.1e-7 at pip 1, which moves y by some
        // 1.8e-7. At even speed the step would be about 0.007.
        require(near_end < 1e-6 && near_start < 1e-6,
                "path_orbit_dwell: must move by less than 1e-6 between pips 511, 0 and 1");
    }
    c.patterns.push_back(std::move(orbit));

    Pattern knot = make_pattern(
        "path_torus_knot", "Two turns around the axis and three through the tube. XYZ is retained; the demo projects depth.",
        1024, 3, [](int i) {
            const double t = theta(i, 1024);
            // The radius stays between 0.32 and 0.76, so the curve never meets the z axis. At pip
            // 512 it is 0.32 after one whole turn, the second point tested below.
            const double rho = 0.54 + 0.22 * std::cos(3.0 * t);
            return Row{rho * std::cos(2.0 * t), rho * std::sin(2.0 * t), 0.36 * std::sin(3.0 * t)};
        });
    require(stores(knot, 0, {0.76, 0.0, 0.0}) && stores(knot, 512, {0.32, 0.0, 0.0}),
            "path_torus_knot: must store (0.76, 0, 0) at pip 0 and (0.32, 0, 0) at pip 512");
    c.patterns.push_back(std::move(knot));

    c.patterns.push_back(make_pattern(
        "path_woven_3d", "Independent two-, three-, and five-cycle XYZ oscillations close after sixteen beats.", 1024, 3,
        [](int i) {
            const double t = theta(i, 1024);
            // The counts 2, 3 and 5 share no factor, so the path does not repeat before pip 1024.
            return Row{0.72 * std::sin(2.0 * t), 0.64 * std::sin(3.0 * t), 0.48 * std::sin(5.0 * t)};
        }));

    c.patterns.push_back(make_pattern(
        "path_crank_slider",
        "Horizontal slider-crank travel with rod length three and crank radius one; vertical motion follows the crank tip.",
        256, 2, [](int i) {
            const double t = theta(i, 256);
            const double si = std::sin(t);
            // Subtracting the rod length 3 puts the travel between 0.78 and -0.78. The root's
            // argument never drops below 8. At pip 64 x is about -0.134, not 0, because the rod is
            // tilted.
            return Row{0.78 * (std::cos(t) + std::sqrt(9.0 - si * si) - 3.0), 0.3 * si, 0.0};
        }));
}

}  // namespace gen
