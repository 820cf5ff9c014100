// bounce: a vertical rise on kicks, alternating side accents on snares and
// claps, small dips on hats, a lift on toms and a slight lean into depth on
// bass cues and crashes. With V the velocity-weighted signal of a group and e
// an onset's envelope:
//   lift = sum over kicks of (0.406 + 0.144 v) e     (0.55 for a full kick)
//   x = L(0.27 v e summed over main snares, side +1, -1, ... by snare time; 0.26, 0.04)
//   y = L(L(lift; 0.55, 0.11) - 0.22 Vsnare - 0.0248 Vhat + 0.16 Vtom
//         + 0.07 Vghost - 0.09 Vlate + 0.05 F; 0.60, 0.08)
//   z = L(0.05 (Vbass + Vcrash); 0.05, 0.02)
// where L(u; knee, room) is the soft ceiling of the building blocks, which
// leaves a value below its knee untouched, and Vghost, Vlate, Htick and F
// are the ghost, swing, hat-tick and float signals of drums.hpp; the snare
// group holds main strokes only.
#include "beat/archetypes.hpp"
#include "beat/motion.hpp"

namespace gen {

Rows bounce_rows(const Drums& d) {
    const int n = d.period;
    const Rows side = gesture_rows(n, {{gestures_of(d, Group::snare, {0.27, 0.0, 0.0}), true}});
    const Rows lift = gesture_rows(n, {{gestures_of(d, Group::kick, {0.0, 0.144, 0.0}, {0.0, 0.406, 0.0}), false}});
    return tabulate(n, [&](int i) {
        const auto k = static_cast<std::size_t>(i);
        const double y = soft_limit(lift[k][1], 0.55, 0.11) - 0.22 * d.v(Group::snare, i) -
                         0.0248 * d.v(Group::hat, i) + 0.16 * d.v(Group::tom, i) + 0.07 * d.vghost(i) -
                         0.09 * d.vlate(i) + 0.05 * d.fdrift(i);
        return Row{soft_limit(side[k][0], 0.26, 0.04), soft_limit(y, 0.60, 0.08),
                   soft_limit(0.05 * (d.v(Group::bass, i) + d.v(Group::crash, i)), 0.05, 0.02)};
    });
}

}  // namespace gen
