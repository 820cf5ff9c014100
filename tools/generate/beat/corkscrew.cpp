// corkscrew: two orbital turns a loop riding one depth wave, the radius driven
// by the percussion. The phase theta is the rhythm-weighted phase of
// w = 0.4 + A (A the activity of a row, as in orbit; one turn a loop) and
// r = 0.50 + 0.08 L(A; 1, 0.2):
//   (x, y, z) = (r cos 2 theta, 0.88 r sin 2 theta,
//                L(0.44 sin theta + 0.08 Vsnare + 0.06 Vtom + 0.12 Htick
//                  + 0.06 Vlate + 0.05 Vghost; 0.54, 0.05)).
// Vghost, Vlate, Htick and F are the ghost, swing, hat-tick and float signals
// of drums.hpp; the snare group holds main strokes only.
#include "beat/archetypes.hpp"
#include "beat/motion.hpp"

namespace gen {

Rows corkscrew_rows(const Drums& d) {
    const int n = d.period;
    const std::vector<double> theta = activity_phase(d, 0.4);
    return tabulate(n, [&](int i) {
        const double t = theta[static_cast<std::size_t>(i)];
        const double r = 0.50 + 0.08 * soft_limit(activity(d, i), 1.0, 0.2);
        const double z = 0.44 * std::sin(t) + 0.08 * d.v(Group::snare, i) + 0.06 * d.v(Group::tom, i) +
                         0.12 * d.htick(i) + 0.06 * d.vlate(i) + 0.05 * d.vghost(i);
        return Row{r * std::cos(2.0 * t), 0.88 * r * std::sin(2.0 * t), soft_limit(z, 0.54, 0.05)};
    });
}

}  // namespace gen
