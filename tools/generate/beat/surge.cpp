// surge: a forward thrust in depth on kicks, a contrasting lift on snares and
// claps, and hat detail to the sides. With e an onset's envelope and V the
// velocity-weighted signal of a group:
//   x = L(sum over kicks of 0.15 s v e + 0.09 Htick; 0.17, 0.03)
//       (s alternating +1, -1, ... over the kick times)
//   y = L(0.28 Vsnare + 0.14 Vkick + 0.10 Vhat + 0.08 Vtom + 0.06 Vghost; 0.30, 0.05)
//   z = L(sum over kicks of (0.34 + 0.26 v) e + 0.12 Vbass + 0.06 Vtom
//         - 0.10 Vlate + 0.06 F; 0.56, 0.10)
// where L(u; knee, room) is the soft ceiling of the building blocks and
// Vghost, Vlate, Htick and F are the ghost, swing, hat-tick and float signals
// of drums.hpp; the snare group holds main strokes only.
#include "beat/archetypes.hpp"
#include "beat/motion.hpp"

namespace gen {

Rows surge_rows(const Drums& d) {
    const int n = d.period;
    const Rows kicks = gesture_rows(n, {{gestures_of(d, Group::kick, {0.15, 0.0, 0.26}, {0.0, 0.0, 0.34}), true}});
    return tabulate(n, [&](int i) {
        const auto k = static_cast<std::size_t>(i);
        const double y = 0.28 * d.v(Group::snare, i) + 0.14 * d.v(Group::kick, i) + 0.10 * d.v(Group::hat, i) +
                         0.08 * d.v(Group::tom, i) + 0.06 * d.vghost(i);
        const double z = kicks[k][2] + 0.12 * d.v(Group::bass, i) + 0.06 * d.v(Group::tom, i) - 0.10 * d.vlate(i) +
                         0.06 * d.fdrift(i);
        return Row{soft_limit(kicks[k][0] + 0.09 * d.htick(i), 0.17, 0.03), soft_limit(y, 0.30, 0.05),
                   soft_limit(z, 0.56, 0.10)};
    });
}

}  // namespace gen
