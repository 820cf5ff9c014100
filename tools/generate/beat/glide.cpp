// glide: a continuous phrase path, always in depth, with excursions on bass
// cues. The phrase phase theta is the rhythm-weighted phase of
//   w = 1 + 0.6 Vkick + 0.4 Vsnare + 0.2 Vhat + 0.3 Vtom + 0.8 Vbass,
// one turn a loop, and the resting path is
//   (0.13 cos theta + 0.38 sin theta, 0.29 sin 2 theta, 0.14 cos 3 theta + 0.25 sin theta).
// Each bass cue adds (0.16 s v, 0.12 v, 0.10 v) times its envelope, its side s
// alternating +1, -1, ... over the bass cue times in order, each crash
// (0, 0.08 v, 0.08 v), and each main snare (0.10 s' v, 0.12 v, 0), s'
// alternating likewise over the snare times; to the sums (path plus
// excursions) x adds 0.12 Vlate, y 0.05 Vghost and z 0.16 Htick. Soft
// ceilings L(u; knee, room): x at (0.64, 0.06), y and z at (0.44, 0.05).
// Vghost, Vlate, Htick and F are the ghost, swing, hat-tick and float signals
// of drums.hpp; the snare group holds main strokes only.
#include "beat/archetypes.hpp"
#include "beat/motion.hpp"

namespace gen {

Rows glide_rows(const Drums& d) {
    const int n = d.period;
    // Weights of kick, snare, hat, tom, bass and crash.
    const std::vector<double> theta = group_phase(d, 1.0, {0.6, 0.4, 0.2, 0.3, 0.8, 0.0});
    const Rows excursion = gesture_rows(n, {{gestures_of(d, Group::bass, {0.16, 0.12, 0.10}), true},
                                            {gestures_of(d, Group::crash, {0.0, 0.08, 0.08}), false}});
    const Rows phrase = gesture_rows(n, {{gestures_of(d, Group::snare, {0.10, 0.12, 0.0}), true}});
    return tabulate(n, [&](int i) {
        const auto k = static_cast<std::size_t>(i);
        const double t = theta[k];
        const double x = 0.13 * std::cos(t) + 0.38 * std::sin(t);
        const double y = 0.29 * std::sin(2.0 * t);
        const double z = 0.14 * std::cos(3.0 * t) + 0.25 * std::sin(t);
        return Row{soft_limit(x + excursion[k][0] + phrase[k][0] + 0.12 * d.vlate(i), 0.64, 0.06),
                   soft_limit(y + excursion[k][1] + phrase[k][1] + 0.05 * d.vghost(i), 0.44, 0.05),
                   soft_limit(z + excursion[k][2] + 0.16 * d.htick(i), 0.44, 0.05)};
    });
}

}  // namespace gen
