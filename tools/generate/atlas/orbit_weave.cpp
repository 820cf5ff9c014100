// Harmonic orbits and two-axis weaves of the atlas collection.
#include "families.hpp"

#include <string>

namespace gen {

namespace {

constexpr int kOrbitPeriod = 512;
constexpr int kWeavePeriod = 1024;

struct Harmonic {
    int h;
    double k;
    double phi;
};

// Members 01-08 ripple in phase; members 09-16 carry a growing phase offset.
constexpr Harmonic kHarmonics[16] = {
    {2, 0.18, 0.0}, {3, 0.22, 0.0}, {4, 0.25, 0.0}, {5, 0.28, 0.0},
    {6, 0.25, 0.0}, {7, 0.2, 0.0},  {8, 0.15, 0.0}, {9, 0.13, 0.0},
    {2, 0.34, 0.5}, {3, 0.31, 0.8}, {4, 0.29, 1.1}, {5, 0.26, 1.4},
    {6, 0.23, 1.7}, {7, 0.2, 2.0},  {8, 0.17, 2.3}, {9, 0.14, 2.6},
};

struct Cycles {
    int a;
    int b;
};

constexpr Cycles kWeaves[16] = {
    {1, 3}, {1, 4}, {1, 5}, {2, 5}, {2, 7}, {3, 4}, {3, 5}, {3, 7},
    {3, 8}, {4, 5}, {4, 7}, {4, 9}, {5, 6}, {5, 7}, {5, 8}, {5, 9},
};

}  // namespace

// An ellipse with a horizontal ripple of harmonic h and a vertical one of
// harmonic h + 1, both of size k.
void orbit_harmonic_family(Collection& c) {
    const std::string description =
        "An ellipse combined with unequal horizontal and vertical harmonic ripples.";
    for (int m = 0; m < 16; ++m) {
        const Harmonic hk = kHarmonics[m];
        Pattern p = make_pattern("orbit_harmonic_" + two_digits(m + 1), description, kOrbitPeriod, 2,
                                 [hk](int i) {
                                     const double theta = two_pi * i / kOrbitPeriod;
                                     const double x = std::cos(theta) + hk.k * std::cos(hk.h * theta + hk.phi);
                                     const double y = 0.72 * std::sin(theta) -
                                                      hk.k * std::sin((hk.h + 1) * theta - hk.phi);
                                     return Row{x, y, 0.0};
                                 });
        normalise_peak(p.rows, 0.82);
        c.patterns.push_back(std::move(p));
    }
}

// a horizontal and b vertical sine cycles over sixteen beats, the horizontal
// one advanced by 0.37 rad so that the path never starts on its centre.
void weave_family(Collection& c) {
    for (const Cycles w : kWeaves) {
        const std::string a = std::to_string(w.a);
        const std::string b = std::to_string(w.b);
        Pattern p = make_pattern("weave_" + a + "_" + b,
                                 a + " horizontal and " + b +
                                     " vertical cycles; a phase-offset, closed 16-beat traversal.",
                                 kWeavePeriod, 2, [w](int i) {
                                     const double t = static_cast<double>(i) / kWeavePeriod;
                                     const double x = std::sin(two_pi * w.a * t + 0.37);
                                     const double y = 0.8125 * std::sin(two_pi * w.b * t);
                                     return Row{x, y, 0.0};
                                 });
        // The sampled horizontal sine misses its crest by the same 0.3 of a
        // row in every member, so all weaves share one scale.
        const double x_peak = peak_magnitude(p.rows);
        normalise_peak(p.rows, 0.82);
        require(std::fabs(0.82 / x_peak - 0.8200013950636) < 5e-14,
                "pattern " + p.name + ": the horizontal amplitude must be 0.8200013950636 (is " +
                    text12(0.82 / x_peak) + ")");
        c.patterns.push_back(std::move(p));
    }
}

}  // namespace gen
