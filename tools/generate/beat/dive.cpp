// dive: a plunge in depth led by the bass, the drums swinging sideways as a
// counterweight. Each bass cue at t pulls the plunge P by v times a
// raised-cosine pulse of half-width 16 pips that crests a sixteenth (16 pips)
// after the cue, where the beat it leads into lands, and the drums landing
// there deepen it:
//   z = C(0.57 (P + 0.5 Vkick + 0.4 Vsnare + 0.2 Vhat) + 0.08 F; 0.92, 0.02),
// C being the ceiling reached exactly (top 0.92), so no plunge passes 0.92.
// Kicks and snares form one stream whose distinct times swing to the side
// s = +1, -1, ...: a kick adds (0.34 s v, -0.10 v, 0) and a snare
// (0.26 s v, 0.08 v, 0) times its envelope (main snares only); x moves by
// 0.12 Vlate and y by 0.06 Vbass + 0.04 Vtom - 0.03 Vhat + 0.05 Vghost
// besides. Soft ceilings: x L(u; 0.44, 0.05), y L(u; 0.16, 0.03).
// Vghost, Vlate, Htick and F are the ghost, swing, hat-tick and float signals
// of drums.hpp; the snare group holds main strokes only.
#include "beat/archetypes.hpp"
#include "beat/motion.hpp"

namespace gen {

Rows dive_rows(const Drums& d) {
    const int n = d.period;
    const std::vector<DrumGesture> sway =
        joined({gestures_of(d, Group::kick, {0.34, -0.10, 0.0}), gestures_of(d, Group::snare, {0.26, 0.08, 0.0})});
    const Rows raw = gesture_rows(n, {{sway, true}});
    return tabulate(n, [&](int i) {
        const auto k = static_cast<std::size_t>(i);
        double plunge = 0.0;
        for (const DrumOnset& o : d.of(Group::bass)) {
            plunge += o.velocity * pulse(i, o.time + 16.0, 16.0, n);
        }
        const double z =
            0.57 * (plunge + 0.5 * d.v(Group::kick, i) + 0.4 * d.v(Group::snare, i) + 0.2 * d.v(Group::hat, i)) +
            0.08 * d.fdrift(i);
        const double y = raw[k][1] + 0.06 * d.v(Group::bass, i) + 0.04 * d.v(Group::tom, i) -
                         0.03 * d.v(Group::hat, i) + 0.05 * d.vghost(i);
        return Row{soft_limit(raw[k][0] + 0.12 * d.vlate(i), 0.44, 0.05), soft_limit(y, 0.16, 0.03),
                   reach_cap(z, 0.92, 0.02)};
    });
}

}  // namespace gen
