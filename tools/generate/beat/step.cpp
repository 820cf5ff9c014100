// step: a lateral alternation on kicks and snares with a small downward dip.
// Kicks and main snares form one stream of steps; its distinct onset times,
// in order, step to the side +1, -1, +1, ... Each kick adds (0.42 s v,
// -0.22 v, 0) and each main snare or clap (0.34 s v, -0.12 v, 0) times its
// envelope (the raw stream R); then
//   x = L(Rx + 0.10 Htick + 0.12 Vlate; 0.66, 0.09)
//   y = L(Ry - 0.08 Vtom - 0.06 Vghost - 0.05 F; 0.30, 0.06)
//   z = L(0.13 (Vbass + Vcrash); 0.14, 0.04)
// with L(u; knee, room) the soft ceiling; Vghost, Vlate, Htick and F are the ghost, swing, hat-tick and float signals
// of drums.hpp; the snare group holds main strokes only.
#include "beat/archetypes.hpp"
#include "beat/motion.hpp"

namespace gen {

Rows step_rows(const Drums& d) {
    const int n = d.period;
    const std::vector<DrumGesture> steps =
        joined({gestures_of(d, Group::kick, {0.42, -0.22, 0.0}), gestures_of(d, Group::snare, {0.34, -0.12, 0.0})});
    const Rows raw = gesture_rows(n, {{steps, true}});
    return tabulate(n, [&](int i) {
        const Row& r = raw[static_cast<std::size_t>(i)];
        const double x = r[0] + 0.10 * d.htick(i) + 0.12 * d.vlate(i);
        const double y = r[1] - 0.08 * d.v(Group::tom, i) - 0.06 * d.vghost(i) - 0.05 * d.fdrift(i);
        return Row{soft_limit(x, 0.66, 0.09), soft_limit(y, 0.30, 0.06),
                   soft_limit(0.13 * (d.v(Group::bass, i) + d.v(Group::crash, i)), 0.14, 0.04)};
    });
}

}  // namespace gen
