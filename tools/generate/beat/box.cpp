// box: a tour of four softened corners a bar on a rhythm-weighted phase. The
// phase theta is the rhythm-weighted phase of w = 0.4 + A (A the activity of
// a row, as in orbit; one turn a loop), b the bars of the loop and phi =
// b theta. With the softened square g(c) = tanh(2.5 c) / tanh(2.5) and
// s = 1 + 0.03 L(Vkick; 1, 0.2):
//   x = 0.49 s g(cos phi),  y = 0.47 s g(sin phi),
//   z = L(0.10 sin 2 phi + 0.10 Vsnare + 0.05 Vhat + 0.08 Vtom + 0.10 Htick
//         - 0.06 Vlate + 0.05 Vghost + 0.06 Vbass; 0.24, 0.04).
// Vghost, Vlate, Htick and F are the ghost, swing, hat-tick and float signals
// of drums.hpp; the snare group holds main strokes only.
#include "beat/archetypes.hpp"
#include "beat/motion.hpp"

namespace gen {

Rows box_rows(const Drums& d) {
    const int n = d.period;
    const double b = bars_of(d);
    const std::vector<double> theta = activity_phase(d, 0.4);
    const double norm = std::tanh(2.5);
    return tabulate(n, [&](int i) {
        const double phi = b * theta[static_cast<std::size_t>(i)];
        const double s = 1.0 + 0.03 * soft_limit(d.v(Group::kick, i), 1.0, 0.2);
        const double z = 0.10 * std::sin(2.0 * phi) + 0.10 * d.v(Group::snare, i) + 0.05 * d.v(Group::hat, i) +
                         0.08 * d.v(Group::tom, i) + 0.10 * d.htick(i) - 0.06 * d.vlate(i) + 0.05 * d.vghost(i) +
                         0.06 * d.v(Group::bass, i);
        return Row{0.49 * s * std::tanh(2.5 * std::cos(phi)) / norm, 0.47 * s * std::tanh(2.5 * std::sin(phi)) / norm,
                   soft_limit(z, 0.24, 0.04)};
    });
}

}  // namespace gen
