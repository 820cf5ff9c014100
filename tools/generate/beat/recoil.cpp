// recoil: snares and claps push sideways, kicks counter downward, and every
// such stroke has a delayed echo that draws back. Snares alternate their side
// s = +1, -1, ... over their times and add (0.50 s v, 0.08 v, 0) times their
// envelope; kicks alternate likewise over theirs and add (0.12 s v, -0.26 v, 0);
// toms add (0.10 s v, -0.10 v, 0.06 v) on a side of their own. Each kick,
// snare and tom stroke echoes 24 pips later (a sixteenth and a half) with
// (-0.45 x0, 0, -0.20 v) times the envelope at the echo, x0 being the stroke's
// own sided x. With R the sum of strokes and echoes (main snares only):
//   x = L(Rx + 0.08 Htick; 0.56, 0.08)
//   y = L(Ry - 0.03 Vhat + 0.05 Vghost - 0.05 F; 0.27, 0.04)
//   z = L(Rz - 0.06 Vbass + 0.08 Vlate; 0.22, 0.04)
// with L(u; knee, room) the soft ceiling; Vghost, Vlate, Htick and F are the
// ghost, swing, hat-tick and float signals of drums.hpp; the snare group holds
// main strokes only.
#include <cmath>

#include "beat/archetypes.hpp"
#include "beat/motion.hpp"

namespace gen {

Rows recoil_rows(const Drums& d) {
    const int n = d.period;
    const std::vector<DrumGesture> strokes = joined({sided(gestures_of(d, Group::snare, {0.50, 0.08, 0.0})),
                                                     sided(gestures_of(d, Group::kick, {0.12, -0.26, 0.0})),
                                                     sided(gestures_of(d, Group::tom, {0.10, -0.10, 0.06}))});
    std::vector<DrumGesture> echoes;
    for (const DrumGesture& g : strokes) {
        const double t = std::fmod(g.onset.time + 24.0, static_cast<double>(n));
        echoes.push_back({{t, g.onset.velocity}, Row{-0.45 * g.vector[0], 0.0, -0.20 * g.onset.velocity}});
    }
    const Rows raw = gesture_rows(n, {{strokes, false}, {echoes, false}});
    return tabulate(n, [&](int i) {
        const Row& r = raw[static_cast<std::size_t>(i)];
        const double x = r[0] + 0.08 * d.htick(i);
        const double y = r[1] - 0.03 * d.v(Group::hat, i) + 0.05 * d.vghost(i) - 0.05 * d.fdrift(i);
        const double z = r[2] - 0.06 * d.v(Group::bass, i) + 0.08 * d.vlate(i);
        return Row{soft_limit(x, 0.56, 0.08), soft_limit(y, 0.27, 0.04), soft_limit(z, 0.22, 0.04)};
    });
}

}  // namespace gen
