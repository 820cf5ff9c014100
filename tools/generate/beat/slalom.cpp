// slalom: S-shaped travel, two gates a loop, lifted by kicks, cut back by
// snares, with depth moving against the sideways travel. The phase theta is
// the rhythm-weighted phase of w = 0.5 + Vkick + 0.6 Vsnare + 0.2 Vhat + 0.3 Vtom + 0.4 Vbass (one
// turn a loop). Snares cut back on their own alternation s = +1, -1, ... over
// their times by (-0.03 s v, 0, 0.04 v) times their envelope, and kicks lift
// by (0.24 + 0.10 v) times theirs:
//   x = 0.61 sin 2 theta + cut x
//   y = L(kick lift + 0.05 cos 2 theta; 0.34, 0.05)
//   z = L(-0.30 sin theta - 0.06 Vkick + cut z + 0.10 Htick + 0.06 Vlate
//         + 0.05 Vghost + 0.06 Vbass; 0.36, 0.04)
// (main snares only); Vghost, Vlate, Htick and F are the ghost, swing, hat-tick and float signals
// of drums.hpp; the snare group holds main strokes only.
#include "beat/archetypes.hpp"
#include "beat/motion.hpp"

namespace gen {

Rows slalom_rows(const Drums& d) {
    const int n = d.period;
    // Weights of kick, snare, hat, tom, bass and crash.
    const std::vector<double> theta = group_phase(d, 0.5, {1.0, 0.6, 0.2, 0.3, 0.4, 0.0});
    const Rows cut = gesture_rows(n, {{gestures_of(d, Group::snare, {-0.03, 0.0, 0.04}), true}});
    const Rows lift = gesture_rows(n, {{gestures_of(d, Group::kick, {0.0, 0.10, 0.0}, {0.0, 0.24, 0.0}), false}});
    return tabulate(n, [&](int i) {
        const auto k = static_cast<std::size_t>(i);
        const double t = theta[k];
        return Row{0.61 * std::sin(2.0 * t) + cut[k][0], soft_limit(lift[k][1] + 0.05 * std::cos(2.0 * t), 0.34, 0.05),
                   soft_limit(-0.30 * std::sin(t) - 0.06 * d.v(Group::kick, i) + cut[k][2] + 0.10 * d.htick(i) +
                                  0.06 * d.vlate(i) + 0.05 * d.vghost(i) + 0.06 * d.v(Group::bass, i),
                              0.36, 0.04)};
    });
}

}  // namespace gen
