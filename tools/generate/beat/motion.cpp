/*
 * Turns drum onsets into the raw material of the motion rules. Onsets become velocity-scaled
 * vectors, which are then laid list by list onto one zeroed table of rows. Separately, the group
 * signals are weighted row by row into a phase that serves as a clock.
 */
#include "beat/motion.hpp"

#include <cmath>

namespace gen {

std::vector<DrumGesture> gestures_of(const Drums& d, Group g, const Row& per_velocity, const Row& fixed) {
    std::vector<DrumGesture> out;
    for (const DrumOnset& o : d.of(g)) {
        out.push_back({o, Row{fixed[0] + per_velocity[0] * o.velocity, fixed[1] + per_velocity[1] * o.velocity,
                              fixed[2] + per_velocity[2] * o.velocity}});
    }
    return out;
}

std::vector<DrumGesture> joined(std::initializer_list<std::vector<DrumGesture>> lists) {
    std::vector<DrumGesture> out;
    for (const std::vector<DrumGesture>& list : lists) {
        out.insert(out.end(), list.begin(), list.end());
    }
    return out;
}

Rows gesture_rows(int n, const std::vector<std::pair<std::vector<DrumGesture>, bool>>& lists) {
    Rows rows(static_cast<std::size_t>(n), Row{0.0, 0.0, 0.0});
    for (const auto& [list, alternate] : lists) {
        add_gestures(rows, list, alternate);
    }
    return rows;
}

double activity(const Drums& d, int i) {
    return d.v(Group::kick, i) + 0.6 * d.v(Group::snare, i) + 0.25 * d.v(Group::hat, i) + 0.5 * d.v(Group::tom, i) +
           0.4 * (d.v(Group::bass, i) + d.v(Group::crash, i));
}

// A silent row still weighs `base`: with 0.3, a kick signal of 1 alone makes 1.3 against 0.3 at
// rest.
std::vector<double> activity_phase(const Drums& d, double base) {
    std::vector<double> w(static_cast<std::size_t>(d.period));
    for (int i = 0; i < d.period; ++i) {
        w[static_cast<std::size_t>(i)] = base + activity(d, i);
    }
    return weighted_phase(w);
}

std::vector<double> group_phase(const Drums& d, double base, const std::array<double, kGroupCount>& k) {
    std::vector<double> w(static_cast<std::size_t>(d.period));
    for (int i = 0; i < d.period; ++i) {
        double sum = base;
        for (std::size_t g = 0; g < k.size(); ++g) {
            // The index is cast to a Group, so `k` must list its weights in enumerator order.
            sum += k[g] * d.v(static_cast<Group>(g), i);
        }
        w[static_cast<std::size_t>(i)] = sum;
    }
    return weighted_phase(w);
}

// Integer division drops a partial bar: 640 pips give 2.
int bars_of(const Drums& d) { return d.period / 256; }

double reach_cap(double u, double top, double soft) {
    const double m = std::fabs(u);
    if (m <= top - soft) {
        return u;
    }
    double r = top;
    if (m < top + soft) {
        // With top 0.5 and soft 0.1, |u| = 0.5 gives g = 0.1 and r = 0.475. A zero `soft` never
        // gets here, so nothing divides by zero.
        const double g = top + soft - m;
        r = top - g * g / (4.0 * soft);
    }
    return u < 0.0 ? -r : r;
}

}  // namespace gen
