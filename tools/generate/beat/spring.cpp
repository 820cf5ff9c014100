// spring: every stroke starts a damped ringing excursion from rest. The
// response of a stroke at t seen from row i is
//   h(tau) = exp(-tau / 18) sin(2 pi tau / 24),  tau = (i - t) mod N >= 0,
// zero at the stroke itself, so the point is at rest when each stroke lands
// and rings after it, never before. The ringing a stroke carries over the loop
// seam into the next cycles is added back: a stroke's response at row i is the
// sum of h over its periodic images, h(tau) + h(tau + N) + h(tau + 2N) +
// h(tau + 3N) (what is left beyond is below exp(-4N / 18)), so the table is
// the steady state of the loop played forever and closes on itself. Kicks and
// snares form one stream whose distinct times alternate the side s = +1, -1,
// ...: a kick drives (0.21 s v, 0.12 v, 0.34 v), a snare or clap
// (0.42 s v, 0.24 v, 0.10 v); toms drive (0.10, 0.16 v, 0.14 v), bass cues
// (0, -0.06 v, 0.30 v) and hats (0.03, 0.02 v, 0). Soft ceilings
// L(u; knee, room): x at (0.60, 0.06), y at (0.32, 0.05), z at (0.54, 0.06).
#include <cmath>

#include "beat/archetypes.hpp"
#include "beat/motion.hpp"

namespace gen {
namespace {

double ring(double i, double t, int n) {
    const double period = static_cast<double>(n);
    double tau = std::fmod(i - t, period);
    if (tau < 0.0) {
        tau += period;
    }
    double sum = 0.0;
    for (int image = 0; image < 4; ++image) {
        const double s = tau + image * period;
        sum += std::exp(-s / 18.0) * std::sin(two_pi * s / 24.0);
    }
    return sum;
}

}  // namespace

Rows spring_rows(const Drums& d) {
    const int n = d.period;
    const std::vector<DrumGesture> strokes =
        joined({sided(joined({gestures_of(d, Group::kick, {0.21, 0.12, 0.34}),
                              gestures_of(d, Group::snare, {0.42, 0.24, 0.10})})),
                gestures_of(d, Group::tom, {0.0, 0.16, 0.14}, {0.10, 0.0, 0.0}),
                gestures_of(d, Group::bass, {0.0, -0.06, 0.30}),
                gestures_of(d, Group::hat, {0.0, 0.02, 0.0}, {0.03, 0.0, 0.0})});
    return tabulate(n, [&](int i) {
        Row r{0.0, 0.0, 0.0};
        for (const DrumGesture& g : strokes) {
            const double h = ring(i, g.onset.time, n);
            for (std::size_t a = 0; a < 3; ++a) {
                r[a] += g.vector[a] * h;
            }
        }
        return Row{soft_limit(r[0], 0.60, 0.06), soft_limit(r[1], 0.32, 0.05), soft_limit(r[2], 0.54, 0.06)};
    });
}

}  // namespace gen
