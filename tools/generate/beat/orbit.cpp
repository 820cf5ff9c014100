// orbit: a closed loop whose radius and angular speed swell at onsets. The
// activity of a row is
//   A = Vkick + 0.6 Vsnare + 0.25 Vhat + 0.5 Vtom + 0.4 (Vbass + Vcrash);
// the radius is rho = 0.43 + 0.15 L(A; 1, 0.19), the phase phi is the
// rhythm-weighted phase of the weights w = 0.3 + A (one turn a loop), and
//   (x, y, z) = (rho cos phi, rho sin phi,
//                L(0.12 Vsnare + 0.05 Vhat + 0.10 Vtom + 0.08 (Vbass + Vcrash)
//                  + 0.16 Htick + 0.12 Vlate + 0.06 Vghost; 0.18, 0.04)),
// Vghost, Vlate, Htick and F are the ghost, swing, hat-tick and float signals
// of drums.hpp; the snare group holds main strokes only.
// A bare kick pulse (A = E, the kick signal) thus keeps to the x-y plane.
#include "beat/archetypes.hpp"
#include "beat/motion.hpp"

namespace gen {

Rows orbit_rows(const Drums& d) {
    const int n = d.period;
    const std::vector<double> phi = activity_phase(d, 0.3);
    return tabulate(n, [&](int i) {
        const auto k = static_cast<std::size_t>(i);
        const double rho = 0.43 + 0.15 * soft_limit(activity(d, i), 1.0, 0.19);
        const double depth = 0.12 * d.v(Group::snare, i) + 0.05 * d.v(Group::hat, i) + 0.10 * d.v(Group::tom, i) +
                             0.08 * (d.v(Group::bass, i) + d.v(Group::crash, i)) + 0.16 * d.htick(i) +
                             0.12 * d.vlate(i) + 0.06 * d.vghost(i);
        return Row{rho * std::cos(phi[k]), rho * std::sin(phi[k]), soft_limit(depth, 0.18, 0.04)};
    });
}

}  // namespace gen
