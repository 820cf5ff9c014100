// Surface paths (surface_<a>_<b>_<w>), 1024 pips, three axes.
//
// With t = i / 1024, theta = 2 pi t, a and b from the name and the latitude
// amplitude Phi of the member:
//   radius     rho    = (0.82 / 1.15) (1 + 0.15 cos(3 theta))
//   longitude  lambda = a theta + 0.22 sin(2 theta)
//   latitude   phi    = Phi sin(b theta + 0.17 sin(theta))
//   x = rho cos(phi) cos(lambda), y = rho cos(phi) sin(lambda), z = rho sin(phi).
// The radius peaks at 0.82 at t = 0, so every member starts at (0.82, 0, 0)
// and needs no normalisation. Every term is even or odd in t, which makes x
// even and y, z odd: x(-t) = x(t), y(-t) = -y(t), z(-t) = -z(t). The path
// repeats with t, so the rows of the second half are evaluated at the same
// point one period earlier, t = (i - 1024) / 1024: row 1024 - i is then
// computed from exactly the negated angles of row i, and the stored rows keep
// the symmetries to the last digit (t = i / 1024 itself would round 2 pi - x
// and -x apart and let a few stored digits differ).
#include "families.hpp"

#include <string>

namespace gen {
namespace {

constexpr int kPeriod = 1024;
const char* const kDescription =
    "A varying-radius surface path with coupled longitude and latitude; all three coordinates are retained.";

struct Surface {
    int a;
    int b;
    double low;
    double wide;
};

constexpr Surface kMembers[8] = {
    {1, 2, 0.50, 1.10}, {1, 3, 0.65, 1.20}, {1, 4, 0.80, 1.00}, {1, 5, 0.55, 1.25},
    {2, 3, 0.60, 1.15}, {2, 5, 0.75, 1.00}, {3, 4, 0.50, 1.20}, {3, 5, 0.70, 1.05},
};

Row surface_row(int a, int b, double latitude, double t) {
    const double th = two_pi * t;
    const double rho = (0.82 / 1.15) * (1.0 + 0.15 * std::cos(3.0 * th));
    const double lambda = a * th + 0.22 * std::sin(2.0 * th);
    const double phi = latitude * std::sin(b * th + 0.17 * std::sin(th));
    return {rho * std::cos(phi) * std::cos(lambda), rho * std::cos(phi) * std::sin(lambda), rho * std::sin(phi)};
}

}  // namespace

void surface_family(Collection& c) {
    for (const char* width : {"low", "wide"}) {
        const bool wide = std::string(width) == "wide";
        for (const Surface& s : kMembers) {
            const double latitude = wide ? s.wide : s.low;
            Pattern p = make_pattern("surface_" + std::to_string(s.a) + "_" + std::to_string(s.b) + "_" + width,
                                     kDescription, kPeriod, 3, [&](int i) {
                                         const int centred = i <= kPeriod / 2 ? i : i - kPeriod;
                                         return surface_row(s.a, s.b, latitude,
                                                            static_cast<double>(centred) / kPeriod);
                                     });
            const std::string where = "pattern " + p.name + ": ";
            require(stores(p, 0, {0.82, 0.0, 0.0}), where + "row 0 must be (0.82, 0, 0)");
            require(round12(peak_magnitude(p.rows)) == 0.82, where + "no coordinate may exceed the radius 0.82");
            for (int i = 1; i < kPeriod; ++i) {
                const int j = kPeriod - i;
                require(stored(p, j, 0) == stored(p, i, 0) && stored(p, j, 1) == -stored(p, i, 1) + 0.0 &&
                            stored(p, j, 2) == -stored(p, i, 2) + 0.0,
                        where + "rows " + std::to_string(i) + " and " + std::to_string(j) +
                            " break x(-t) = x(t), y(-t) = -y(t), z(-t) = -z(t)");
            }
            c.patterns.push_back(std::move(p));
        }
    }
}

}  // namespace gen
