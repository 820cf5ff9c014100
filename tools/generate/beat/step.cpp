// step: a lateral alternation on kicks and snares with a small downward dip.
// Kicks and snares form one stream of steps; its distinct onset times, in
// order, step to the side +1, -1, +1, ... Each kick adds (0.42 s v, -0.22 v, 0)
// and each snare or clap (0.34 s v, -0.12 v, 0) times its envelope; toms dip
// by 0.08 Vtom, and bass cues and crashes lean into depth by 0.13 (Vbass +
// Vcrash). Soft ceilings L(u; knee, room): x at (0.66, 0.09), y at
// (0.30, 0.06), z at (0.14, 0.04).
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
        return Row{soft_limit(r[0], 0.66, 0.09), soft_limit(r[1] - 0.08 * d.v(Group::tom, i), 0.30, 0.06),
                   soft_limit(0.13 * (d.v(Group::bass, i) + d.v(Group::crash, i)), 0.14, 0.04)};
    });
}

}  // namespace gen
