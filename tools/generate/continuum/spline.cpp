// Closed cardinal splines (spline_<shape>), 512 pips; the first eight shapes
// lie in the plane, the last eight add depth.
//
// K raw control points P_0 .. P_(K-1) are visited in order and back to P_0.
// Segment j (P_j to P_(j+1), the last back to P_0) lasts d_j = 2, 2.7 or 3.4
// units for j mod 3 = 0, 1, 2; with D the sum of the K durations (summed in
// order), control point j is reached at pip T_j = (512 (d_0 + .. + d_(j-1))) / D,
// so T_0 = 0, and T_K = 512 closes the loop. The tangent at point j is
//   m_j = 0.9 (P_(j+1) - P_(j-1)) / (T_(j+1) - T_(j-1)),
// indices taken round the loop with T_(-1) = T_(K-1) - 512 and T_K = 512.
// A pip q with T_j <= q < T_(j+1) lies in segment j; with h = T_(j+1) - T_j
// and s = (q - T_j) / h the raw point is the cubic Hermite blend
//   (2s^3 - 3s^2 + 1) P_j + (s^3 - 2s^2 + s) h m_j + (-2s^3 + 3s^2) P_(j+1)
//   + (s^3 - s^2) h m_(j+1).
// Every coordinate is multiplied by 0.82 / M, M being the largest raw
// coordinate magnitude over the 1024 half-pip points q = j / 2 of the doubled
// grid; the curve overshoots its controls, so M is in general no control value.
#include "families.hpp"

#include <string>

namespace gen {
namespace {

constexpr int kPeriod = 512;
const char* const kDescription =
    "Periodic cubic tangents connect asymmetrical controls with unequal segment times.";

struct Shape {
    const char* name;
    std::vector<Row> controls;
};

const std::vector<Shape>& shapes() {
    static const std::vector<Shape> all = {
        {"kite", {{0, -1, 0}, {0.7, -0.25, 0}, {0.35, 0.8, 0}, {-0.85, 0.15, 0}}},
        {"hourglass", {{-0.8, -0.7, 0}, {0.9, 0.6, 0}, {-0.8, 0.8, 0}, {0.7, -0.9, 0}}},
        {"hook", {{0, 0, 0}, {-0.8, -0.2, 0}, {-0.7, -0.9, 0}, {0.6, -0.7, 0}, {0.9, 0.5, 0}, {0.1, 0.8, 0}}},
        {"crown",
         {{-0.9, 0.5, 0}, {-0.8, -0.6, 0}, {-0.3, -0.05, 0}, {0, -0.9, 0}, {0.4, -0.05, 0}, {0.8, -0.6, 0},
          {0.9, 0.5, 0}}},
        {"bow", {{-0.9, 0, 0}, {-0.1, -0.7, 0}, {0.8, -0.4, 0}, {0.15, 0, 0}, {0.9, 0.65, 0}, {-0.3, 0.8, 0}}},
        {"crooked_cross",
         {{0, -0.9, 0}, {0.2, -0.25, 0}, {0.9, -0.1, 0}, {0.25, 0.25, 0}, {0.1, 0.8, 0}, {-0.3, 0.3, 0},
          {-0.8, 0.1, 0}, {-0.3, -0.3, 0}}},
        {"asymmetric_star",
         {{0, -1, 0}, {0.25, -0.3, 0}, {0.95, -0.25, 0}, {0.4, 0.25, 0}, {0.6, 0.9, 0}, {-0.1, 0.45, 0},
          {-0.7, 0.65, 0}, {-0.5, -0.1, 0}, {-0.8, -0.7, 0}, {-0.2, -0.4, 0}}},
        {"scoop", {{-0.85, -0.5, 0}, {-0.7, 0.5, 0}, {0, 0.9, 0}, {0.9, 0.2, 0}, {0.6, -0.7, 0}, {0.1, -0.25, 0}}},
        {"rising_kite", {{0, -1, 0.2}, {0.7, -0.25, -0.6}, {0.35, 0.8, 0.7}, {-0.85, 0.15, -0.25}}},
        {"twisted_bow",
         {{-0.9, 0, 0.1}, {-0.1, -0.7, 0.8}, {0.8, -0.4, -0.2}, {0.15, 0, -0.6}, {0.9, 0.65, 0.5},
          {-0.3, 0.8, -0.35}}},
        {"cup",
         {{-0.8, -0.8, 0}, {-0.65, 0.65, 0.4}, {0.2, 0.85, -0.3}, {0.85, 0.15, 0.6}, {0.6, -0.8, 0},
          {0.25, -0.4, -0.5}}},
        {"bridge",
         {{-0.9, 0.2, -0.2}, {-0.5, -0.8, 0.5}, {0.5, -0.6, -0.3}, {0.9, 0.3, 0.4}, {0.2, 0.6, -0.7},
          {-0.3, 0.7, 0.1}}},
        {"double_bay",
         {{-0.9, 0, 0}, {-0.4, -0.8, 0.3}, {0, -0.2, -0.2}, {0.6, -0.7, 0.6}, {0.9, 0.3, 0.1}, {0.3, 0.8, -0.5},
          {-0.2, 0.3, 0.3}, {-0.6, 0.7, -0.4}}},
        {"slanted_loop",
         {{-0.9, -0.6, -0.4}, {0.1, -0.85, 0.3}, {0.75, -0.25, 0.7}, {0.85, 0.5, -0.1}, {-0.1, 0.8, -0.65},
          {-0.65, 0.4, 0.2}}},
        {"fork",
         {{0, 0.8, 0.2}, {-0.2, 0, -0.4}, {-0.85, -0.5, 0.4}, {-0.25, -0.7, 0.7}, {0.1, -0.2, -0.5},
          {0.8, -0.8, 0.25}, {0.55, 0.4, -0.2}}},
        {"folded_crown",
         {{-0.9, 0.5, -0.4}, {-0.8, -0.6, 0.5}, {-0.3, -0.05, -0.7}, {0, -0.9, 0.2}, {0.4, -0.05, 0.6},
          {0.8, -0.6, -0.4}, {0.9, 0.5, 0.5}}},
    };
    return all;
}

// The closed spline of one shape: control times and tangents, evaluated at
// real pips.
class Spline {
public:
    explicit Spline(const std::vector<Row>& controls) : p_(controls), k_(static_cast<int>(controls.size())) {
        static constexpr double kDurations[3] = {2.0, 2.7, 3.4};
        std::vector<double> sums(static_cast<std::size_t>(k_) + 1, 0.0);
        for (int j = 0; j < k_; ++j) {
            sums[static_cast<std::size_t>(j) + 1] = sums[static_cast<std::size_t>(j)] + kDurations[j % 3];
        }
        const double total = sums.back();
        t_.resize(static_cast<std::size_t>(k_) + 1);
        for (int j = 0; j < k_; ++j) {
            t_[static_cast<std::size_t>(j)] = kPeriod * sums[static_cast<std::size_t>(j)] / total;
        }
        t_.back() = kPeriod;
        for (int j = 0; j < k_; ++j) {
            const Row& next = p_[static_cast<std::size_t>((j + 1) % k_)];
            const Row& prev = p_[static_cast<std::size_t>((j + k_ - 1) % k_)];
            const double t_next = t_[static_cast<std::size_t>(j) + 1];
            const double t_prev = j == 0 ? t_[static_cast<std::size_t>(k_) - 1] - kPeriod
                                         : t_[static_cast<std::size_t>(j) - 1];
            Row m{};
            for (std::size_t a = 0; a < 3; ++a) {
                m[a] = 0.9 * (next[a] - prev[a]) / (t_next - t_prev);
            }
            m_.push_back(m);
        }
    }

    Row at(double q) const {
        int j = 0;
        while (!(q < t_[static_cast<std::size_t>(j) + 1])) {
            ++j;
        }
        const std::size_t a_i = static_cast<std::size_t>(j);
        const std::size_t b_i = static_cast<std::size_t>((j + 1) % k_);
        const double h = t_[a_i + 1] - t_[a_i];
        const double s = (q - t_[a_i]) / h;
        const double s2 = s * s;
        const double s3 = s2 * s;
        const double h00 = 2.0 * s3 - 3.0 * s2 + 1.0;
        const double h10 = s3 - 2.0 * s2 + s;
        const double h01 = -2.0 * s3 + 3.0 * s2;
        const double h11 = s3 - s2;
        Row r{};
        for (std::size_t a = 0; a < 3; ++a) {
            r[a] = h00 * p_[a_i][a] + h10 * h * m_[a_i][a] + h01 * p_[b_i][a] + h11 * h * m_[b_i][a];
        }
        return r;
    }

private:
    std::vector<Row> p_;
    int k_;
    std::vector<double> t_;  // T_0 .. T_K
    std::vector<Row> m_;
};

}  // namespace

void spline_family(Collection& c) {
    int index = 0;
    for (const Shape& shape : shapes()) {
        const Spline spline(shape.controls);
        const double peak = peak_magnitude(tabulate(2 * kPeriod, [&](int j) { return spline.at(j / 2.0); }));
        const double scale = 0.82 / peak;
        const int dimensions = index < 8 ? 2 : 3;
        Pattern p = make_pattern(std::string("spline_") + shape.name, kDescription, kPeriod, dimensions,
                                 [&](int i) { return scaled(spline.at(i), scale); });
        require(peak > peak_magnitude(shape.controls), "pattern " + p.name + ": the curve must overshoot its controls");
        if (p.name == "spline_kite") {
            require(std::fabs(peak - 1.004324573) < 5e-10,
                    "pattern spline_kite: M must be 1.004324573, is " + text12(peak));
            require(stores(p, 0, {0.0, -0.816469119322, 0.0}),
                    "pattern spline_kite: row 0 must be (0, -0.816469119322, 0)");
        }
        c.patterns.push_back(std::move(p));
        ++index;
    }
}

}  // namespace gen
