// flutter: hat and shaker tremors over a wider kick and snare arc. Kicks and
// snares form one stream whose distinct times swing to the side s = +1, -1,
// ... in order: a kick adds (0.40 s v, 0.16 v, 0.18 v) and a snare or clap
// (0.36 s v, 0.20 v, 0.08 v) times its envelope. Hats tremble on their own
// alternation s' over their times, adding (0.04 s' v, 0.08 s' v, 0.10 s' v);
// toms add (0, 0.10 v, 0.10 v) and bass cues (0, -0.06 v, 0.08 v). With R
// that sum (main snares only):
//   (x, y, z) = (L(Rx + 0.10 Vlate; 0.48, 0.06), L(Ry + 0.05 F; 0.30, 0.05),
//                L(Rz + 0.06 Vghost; 0.25, 0.04)),
// L(u; knee, room) the soft ceiling; Vghost, Vlate, Htick and F are the ghost, swing, hat-tick and float signals
// of drums.hpp; the snare group holds main strokes only.
#include "beat/archetypes.hpp"
#include "beat/motion.hpp"

namespace gen {

Rows flutter_rows(const Drums& d) {
    const int n = d.period;
    const std::vector<DrumGesture> arc =
        joined({gestures_of(d, Group::kick, {0.40, 0.16, 0.18}), gestures_of(d, Group::snare, {0.36, 0.20, 0.08})});
    std::vector<DrumGesture> tremor = sided(gestures_of(d, Group::hat, {0.04, 0.08, 0.10}));
    for (DrumGesture& g : tremor) {
        const double s = g.vector[0] < 0.0 ? -1.0 : 1.0;
        g.vector[1] *= s;
        g.vector[2] *= s;
    }
    const std::vector<DrumGesture> low =
        joined({gestures_of(d, Group::tom, {0.0, 0.10, 0.10}), gestures_of(d, Group::bass, {0.0, -0.06, 0.08})});
    const Rows raw = gesture_rows(n, {{arc, true}, {tremor, false}, {low, false}});
    return tabulate(n, [&](int i) {
        const Row& r = raw[static_cast<std::size_t>(i)];
        return Row{soft_limit(r[0] + 0.10 * d.vlate(i), 0.48, 0.06), soft_limit(r[1] + 0.05 * d.fdrift(i), 0.30, 0.05),
                   soft_limit(r[2] + 0.06 * d.vghost(i), 0.25, 0.04)};
    });
}

}  // namespace gen
