// Three-axis space curves of the atlas collection: torus knots and
// coprime-frequency weaves.
#include "families.hpp"

#include <string>

namespace gen {

namespace {

constexpr int kPeriod = 1024;

struct Knot2 {
    int p;
    int q;
};
constexpr Knot2 kTorus[8] = {{2, 5}, {2, 7}, {3, 4}, {3, 5}, {3, 7}, {4, 5}, {4, 7}, {5, 6}};

struct Lanes3 {
    int a;
    int b;
    int c;
};
constexpr Lanes3 kWeave[8] = {{1, 2, 3}, {1, 3, 4}, {2, 3, 4}, {2, 3, 7},
                              {2, 5, 7}, {3, 4, 5}, {3, 5, 7}, {4, 5, 7}};

}  // namespace

void space_family(Collection& c) {
    // A (p, q) torus knot: p turns about the vertical axis while the tube is
    // wound q times, its radius breathing in the plane and its height on z.
    for (const Knot2 k : kTorus) {
        Pattern p = make_pattern(
            "space_torus_" + std::to_string(k.p) + "_" + std::to_string(k.q),
            "A genuine XYZ closed torus-knot trajectory. The demo uses an oblique projection.", kPeriod, 3,
            [k](int i) {
                const double theta = two_pi * i / kPeriod;
                const double rho = 0.58 + 0.2 * std::cos(k.q * theta);
                return Row{rho * std::cos(k.p * theta), rho * std::sin(k.p * theta),
                           0.42 * std::sin(k.q * theta)};
            });
        normalise_peak(p.rows, 0.82);
        c.patterns.push_back(std::move(p));
    }

    // One sine lane per axis at a, b and c cycles, with phases 0, 0.4 and
    // 0.7 rad (z as a cosine).
    for (const Lanes3 w : kWeave) {
        Pattern p = make_pattern("space_weave_" + std::to_string(w.a) + "_" + std::to_string(w.b) + "_" +
                                     std::to_string(w.c),
                                 "Three coprime-frequency coordinate lanes with distinct phase offsets.",
                                 kPeriod, 3, [w](int i) {
                                     const double t = static_cast<double>(i) / kPeriod;
                                     return Row{std::sin(two_pi * w.a * t),
                                                0.8 * std::sin(two_pi * w.b * t + 0.4),
                                                0.7 * std::cos(two_pi * w.c * t + 0.7)};
                                 });
        normalise_peak(p.rows, 0.82);
        c.patterns.push_back(std::move(p));
    }
}

}  // namespace gen
