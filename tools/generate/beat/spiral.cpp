// spiral: a double turn a loop that contracts towards the seam and expands
// away from it, breathing with the percussion. The phase theta is the
// rhythm-weighted phase of w = 0.4 + A (A the activity of a row, as in orbit;
// one turn a loop) and
//   r = 0.36 + 0.125 (1 - cos theta) + 0.05 L(A; 1, 0.2)
//   (x, y, z) = (r cos 2 theta, r sin 2 theta,
//                L(0.20 sin theta + 0.08 Vsnare + 0.05 Vhat + 0.06 Vtom + 0.14 Htick
//                  + 0.06 Vlate + 0.05 Vghost; 0.30, 0.04)).
// Vghost, Vlate, Htick and F are the ghost, swing, hat-tick and float signals
// of drums.hpp; the snare group holds main strokes only.
// Every term is periodic in theta, so the seam is continuous.
#include "beat/archetypes.hpp"
#include "beat/motion.hpp"

namespace gen {

Rows spiral_rows(const Drums& d) {
    const int n = d.period;
    const std::vector<double> theta = activity_phase(d, 0.4);
    return tabulate(n, [&](int i) {
        const double t = theta[static_cast<std::size_t>(i)];
        const double r = 0.36 + 0.125 * (1.0 - std::cos(t)) + 0.05 * soft_limit(activity(d, i), 1.0, 0.2);
        const double z = 0.20 * std::sin(t) + 0.08 * d.v(Group::snare, i) + 0.05 * d.v(Group::hat, i) +
                         0.06 * d.v(Group::tom, i) + 0.14 * d.htick(i) + 0.06 * d.vlate(i) + 0.05 * d.vghost(i);
        return Row{r * std::cos(2.0 * t), r * std::sin(2.0 * t), soft_limit(z, 0.30, 0.04)};
    });
}

}  // namespace gen
