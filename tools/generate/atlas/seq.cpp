// Programmed sequences: eight level shapes, each in even and lilted timing. A
// closed smootherstep level sequence moves x and y together through K levels
// (x = X(k) / 8, y = 0.35 sin(2 pi k / K)); the table is then peak-normalised
// to 0.82 over its sampled rows.
#include <cmath>
#include <string>
#include <vector>

#include "families.hpp"

namespace gen {
namespace {

constexpr int kPeriod = 512;

struct Shape {
    const char* name;
    std::vector<double> x;  // X(0) .. X(K-1), in eighths of the full level
};

const std::vector<Shape>& shapes() {
    static const std::vector<Shape> list = {
        {"up_down", {-8, -3, 2, 8, 4, -1}},
        {"pendulum", {0, 8, 0, -8, 0, 4, 0, -4}},
        {"octave", {0, 8, 2, 6.5, -2, -8, -4, -6.5}},
        {"unequal", {0, 6, -2, 8, -7, 1}},
        {"question", {-6, -2, 3, 8, 6, 2}},
        {"answer", {6, 1, -8, -5, -1, 3}},
        {"ratchet", {0, 3, 0, 6, 0, 8, 0, -3}},
        {"stairs", {-8, -4, 0, 4, 8, 8, 0, -8}},
    };
    return list;
}

// Knot times of K segments over the period. Even: K equal segments. Lilt:
// long and short segments alternating in the ratio 2 : 1, long first, so knot
// j lies after ceil(j / 2) long and floor(j / 2) short segments, in units of
// 512 / (3K / 2) pips. Each time is one division of whole numbers, so knots
// that fall on a row are exact.
std::vector<double> knot_times(int k_steps, bool lilt) {
    std::vector<double> t;
    for (int j = 0; j < k_steps; ++j) {
        if (lilt) {
            const int units = 2 * ((j + 1) / 2) + j / 2;
            t.push_back(static_cast<double>(kPeriod * units) / (3 * k_steps / 2));
        } else {
            t.push_back(static_cast<double>(kPeriod * j) / k_steps);
        }
    }
    return t;
}

}  // namespace

void seq_family(Collection& c) {
    for (const Shape& s : shapes()) {
        const int k_steps = static_cast<int>(s.x.size());
        require(k_steps % 2 == 0, std::string("seq_") + s.name + ": lilt timing needs an even count of steps");
        std::vector<double> x_levels;
        std::vector<double> y_levels;
        for (int k = 0; k < k_steps; ++k) {
            x_levels.push_back(s.x[static_cast<std::size_t>(k)] / 8.0);
            y_levels.push_back(0.35 * std::sin(two_pi * k / k_steps));
        }
        for (const bool lilt : {false, true}) {
            const std::string timing = lilt ? "lilt" : "even";
            const std::vector<double> times = knot_times(k_steps, lilt);
            Pattern p = make_pattern(
                std::string("seq_") + s.name + "_" + timing,
                "A programmed position sequence with " + timing + " segment durations and softened transitions.",
                kPeriod, 2, [&](int i) {
                    return Row{level_sequence(times, x_levels, i, kPeriod), level_sequence(times, y_levels, i, kPeriod),
                               0.0};
                });
            normalise_peak(p.rows, 0.82);
            c.patterns.push_back(std::move(p));
        }
    }
}

}  // namespace gen
