// pendulum: a hanging arc whose swing and angular speed follow the score.
// With A the activity of a row (as in orbit), the phase theta is the
// rhythm-weighted phase of w = 0.5 + A (one turn a loop), the swing makes one
// full cycle a bar (b bars a loop) and its angle is
//   alpha = (0.90 + 0.12 L(A; 1, 0.2)) sin(b theta);
// the bob hangs on an arm of 0.60 from a pivot 0.405 above the centre:
//   (x, y, z) = (0.60 sin alpha, 0.60 (1 - cos alpha) - 0.195,
//                L(0.16 cos(b theta) (1 + 0.25 L(Vsnare + Vtom; 1, 0.2)) + 0.14 Htick
//                  + 0.06 Vlate + 0.05 Vghost + 0.06 Vbass; 0.22, 0.03)).
// Vghost, Vlate, Htick and F are the ghost, swing, hat-tick and float signals
// of drums.hpp; the snare group holds main strokes only.
// Each swing passes the bottom (y = -0.195) twice a bar.
#include "beat/archetypes.hpp"
#include "beat/motion.hpp"

namespace gen {

Rows pendulum_rows(const Drums& d) {
    const int n = d.period;
    const double b = bars_of(d);
    const std::vector<double> theta = activity_phase(d, 0.5);
    return tabulate(n, [&](int i) {
        const double t = b * theta[static_cast<std::size_t>(i)];
        const double alpha = (0.90 + 0.12 * soft_limit(activity(d, i), 1.0, 0.2)) * std::sin(t);
        const double lean = 1.0 + 0.25 * soft_limit(d.v(Group::snare, i) + d.v(Group::tom, i), 1.0, 0.2);
        const double z = 0.16 * std::cos(t) * lean + 0.14 * d.htick(i) + 0.06 * d.vlate(i) + 0.05 * d.vghost(i) +
                         0.06 * d.v(Group::bass, i);
        return Row{0.60 * std::sin(alpha), 0.60 * (1.0 - std::cos(alpha)) - 0.195, soft_limit(z, 0.22, 0.03)};
    });
}

}  // namespace gen
