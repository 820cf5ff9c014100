// Polar curves (signed-radius roses, scalloped loops) and rolling-circle
// traces of the atlas collection.
#include "families.hpp"

#include <numeric>
#include <string>

namespace gen {

namespace {

constexpr int kPeriod = 1024;

constexpr int kRosePetals[8] = {3, 6, 7, 8, 9, 10, 11, 12};

struct Rolling {
    int R;     // fixed circle
    int r;     // rolling circle
    double d;  // pen distance from the rolling centre
};

constexpr Rolling kRolling[8] = {
    {3, 1, 0.45}, {4, 1, 0.6}, {5, 2, 1.5}, {5, 1, 0.55},
    {7, 2, 1.3},  {7, 3, 2.1}, {8, 3, 1.8}, {9, 4, 3.2},
};

}  // namespace

void polar_family(Collection& c) {
    // r = cos(k phi). An odd-petal rose closes after half a turn (k = p);
    // an even p is drawn as k = p / 2 over a full turn, so p = 6 and p = 10
    // trace their three- and five-petal roses twice.
    for (const int petals : kRosePetals) {
        const bool odd = petals % 2 == 1;
        const double k = odd ? petals : petals / 2;
        Pattern p = make_pattern(
            "polar_rose_" + std::to_string(petals),
            "A complete signed-radius rose traversal; odd-petal roses use a half-turn parameter.", kPeriod,
            2, [odd, k](int i) {
                const double t = static_cast<double>(i) / kPeriod;
                const double phi = odd ? pi * t : two_pi * t;
                const double r = std::cos(k * phi);
                return Row{r * std::cos(phi), r * std::sin(phi), 0.0};
            });
        normalise_peak(p.rows, 0.82);
        c.patterns.push_back(std::move(p));
    }

    // r = 0.58 + 0.24 cos(k theta + 0.2 sin theta) never reaches the centre;
    // the 0.2 sin theta term bends one lobe. Row 0 holds the largest radius,
    // 0.82, so the normalisation keeps the raw values.
    for (int k = 2; k <= 9; ++k) {
        Pattern p = make_pattern(
            "polar_scallop_" + std::to_string(k),
            "A positive-radius scalloped loop; no centre crossings, with an asymmetrically bent lobe.",
            kPeriod, 2, [k](int i) {
                const double theta = two_pi * i / kPeriod;
                const double r = 0.58 + 0.24 * std::cos(k * theta + 0.2 * std::sin(theta));
                return Row{r * std::cos(theta), r * std::sin(theta), 0.0};
            });
        require(p.rows[0][0] == peak_magnitude(p.rows),
                "pattern " + p.name + ": row 0 must hold the largest raw value");
        normalise_peak(p.rows, 0.82);
        c.patterns.push_back(std::move(p));
    }
}

// Hypotrochoids (inside) and epitrochoids (outside): the rolling angle phi
// runs over r / gcd(R, r) turns, the number the pen needs to close.
void spiro_family(Collection& c) {
    for (const bool inside : {true, false}) {
        for (const Rolling g : kRolling) {
            const double turns = static_cast<double>(g.r / std::gcd(g.R, g.r));
            const std::string kind = inside ? "inside" : "outside";
            Pattern p = make_pattern(
                "spiro_" + kind + "_" + std::to_string(g.R) + "_" + std::to_string(g.r),
                "A closed " + kind +
                    "-rolling circle trace, with pen radius smaller than the rolling radius.",
                kPeriod, 2, [inside, g, turns](int i) {
                    const double t = static_cast<double>(i) / kPeriod;
                    const double phi = two_pi * turns * t;
                    const double R = g.R;
                    const double r = g.r;
                    if (inside) {
                        const double x = (R - r) * std::cos(phi) + g.d * std::cos(((R - r) / r) * phi);
                        const double y = (R - r) * std::sin(phi) - g.d * std::sin(((R - r) / r) * phi);
                        return Row{x, y, 0.0};
                    }
                    const double x = (R + r) * std::cos(phi) - g.d * std::cos(((R + r) / r) * phi);
                    const double y = (R + r) * std::sin(phi) - g.d * std::sin(((R + r) / r) * phi);
                    return Row{x, y, 0.0};
                });
            require(g.d < g.r, "pattern " + p.name + ": the pen must lie inside the rolling circle");
            normalise_peak(p.rows, 0.82);
            c.patterns.push_back(std::move(p));
        }
    }
}

}  // namespace gen
