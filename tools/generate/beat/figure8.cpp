// figure8: two crossing lobes a bar, widening at kicks, the crossing lifted by
// snares. The phase theta is the rhythm-weighted phase of
// w = 0.5 + Vkick + 0.5 Vsnare + 0.2 Vhat + 0.3 Vtom + 0.4 Vbass (one turn a loop), b the bars of the
// loop and phi = b theta; the lobes scale by s = 1 + 0.10 L(Vkick; 1, 0.2):
//   x = 0.56 s sin phi
//   y = 0.38 s sin 2 phi + 0.04 Vsnare
//   z = L(0.12 cos phi + 0.06 L(Vsnare; 1, 0.2) + 0.10 Htick + 0.08 Vlate
//         + 0.05 Vghost + 0.06 Vbass; 0.17, 0.03)
// Vghost, Vlate, Htick and F are the ghost, swing, hat-tick and float signals
// of drums.hpp; the snare group holds main strokes only.
#include "beat/archetypes.hpp"
#include "beat/motion.hpp"

namespace gen {

Rows figure8_rows(const Drums& d) {
    const int n = d.period;
    const double b = bars_of(d);
    // Weights of kick, snare, hat, tom, bass and crash.
    const std::vector<double> theta = group_phase(d, 0.5, {1.0, 0.5, 0.2, 0.3, 0.4, 0.0});
    return tabulate(n, [&](int i) {
        const double phi = b * theta[static_cast<std::size_t>(i)];
        const double s = 1.0 + 0.10 * soft_limit(d.v(Group::kick, i), 1.0, 0.2);
        return Row{0.56 * s * std::sin(phi), 0.38 * s * std::sin(2.0 * phi) + 0.04 * d.v(Group::snare, i),
                   soft_limit(0.12 * std::cos(phi) + 0.06 * soft_limit(d.v(Group::snare, i), 1.0, 0.2) +
                                  0.10 * d.htick(i) + 0.08 * d.vlate(i) + 0.05 * d.vghost(i) +
                                  0.06 * d.v(Group::bass, i),
                              0.17, 0.03)};
    });
}

}  // namespace gen
