// Harmonic silhouettes (silhouette_harmonic_01 to _16), 1024 pips, three axes.
//
// With theta = 2 pi t, t = i / 1024, and the member's harmonics h1, h2, h3 and
// amplitudes A, B:
//   raw x = cos(h1 theta) + A sin(h2 theta + 0.3) + B cos(h3 theta)
//   raw y = 0.65 sin(h1 theta + 0.2) + B sin(h2 theta) - A cos(h3 theta + 0.1)
//   raw z = 0.12 sin((h1 + h2) theta) sin(theta)
// Every coordinate is then multiplied by 0.82 / M, M being the largest raw
// coordinate magnitude over the 2048 points t = j / 2048 of the doubled grid
// (rows are its even points, so no stored value exceeds 0.82).
#include "families.hpp"

#include <string>

#include "continuum/cyclic.hpp"

namespace gen {
namespace {

constexpr int kPeriod = 1024;
const char* const kDescription =
    "Three unequal harmonic components, with cross-axis phases and a small linked depth term.";

struct Silhouette {
    int h1, h2, h3;
    double a, b;
};

constexpr Silhouette kMembers[16] = {
    {1, 2, 3, 0.20, 0.16},  {1, 3, 5, 0.35, 0.12}, {2, 3, 4, 0.30, 0.18}, {2, 5, 7, 0.23, 0.16},
    {1, 4, 7, 0.35, 0.21},  {3, 4, 5, 0.28, 0.14}, {2, 7, 9, 0.19, 0.12}, {3, 5, 8, 0.30, 0.17},
    {1, 2, 5, 0.40, 0.22},  {1, 5, 8, 0.27, 0.24}, {2, 3, 7, 0.34, 0.20}, {3, 7, 10, 0.26, 0.16},
    {2, 4, 9, 0.33, 0.23},  {3, 4, 9, 0.29, 0.25}, {4, 5, 7, 0.25, 0.21}, {4, 7, 11, 0.21, 0.16},
};

Row raw(const Silhouette& s, double t) {
    const double th = two_pi * t;
    const double x = std::cos(s.h1 * th) + s.a * std::sin(s.h2 * th + 0.3) + s.b * std::cos(s.h3 * th);
    const double y = 0.65 * std::sin(s.h1 * th + 0.2) + s.b * std::sin(s.h2 * th) - s.a * std::cos(s.h3 * th + 0.1);
    const double z = 0.12 * std::sin((s.h1 + s.h2) * th) * std::sin(th);
    return {x, y, z};
}

}  // namespace

void silhouette_family(Collection& c) {
    for (int m = 0; m < 16; ++m) {
        const Silhouette s = kMembers[m];
        const double peak =
            peak_magnitude(tabulate(2 * kPeriod, [&](int j) { return raw(s, static_cast<double>(j) / (2 * kPeriod)); }));
        const double scale = 0.82 / peak;
        Pattern p = make_pattern("silhouette_harmonic_" + two_digits(m + 1), kDescription, kPeriod, 3,
                                 [&](int i) { return scaled(raw(s, static_cast<double>(i) / kPeriod), scale); });
        const double largest = stored_peak(p);
        require(largest <= 0.82 && largest > 0.8195,
                "pattern " + p.name + ": the stored peak must lie just below or at 0.82, is " + text12(largest));
        c.patterns.push_back(std::move(p));
    }
}

}  // namespace gen
