// spring: every stroke starts a damped ringing excursion from rest. The
// response of a stroke at t seen from row i is
//   h(tau) = r(tau) exp(-tau / 18) sin(2 pi tau / 32),  tau = (i - t) mod N >= 0,
// with the rise r(tau) = smoothstep(tau / 8) for tau < 8 and 1 beyond: the
// excursion leaves rest with no jump, rises into its first crest over the
// first eighth of a beat, and rings on the eighth-note grid (a period of 32
// pips, so that it crosses rest on every sixteenth line after a stroke on
// the grid). The ringing a stroke carries over the loop seam into the next
// cycles is added back: a stroke's response at row i is the sum of h over its
// periodic images, h(tau) + h(tau + N) + h(tau + 2N) + h(tau + 3N) (what is
// left beyond is below exp(-4N / 18)), so the table is the steady state of
// the loop played forever and closes on itself. Kicks and main snares form
// one stream whose distinct times alternate the side s = +1, -1, ...: a kick
// drives (0.26 s v, 0.12 v, 0.34 v), a snare or clap (0.42 s v, 0.24 v,
// 0.10 v); toms drive (0.10, 0.16 v, 0.14 v), bass cues (0, -0.06 v, 0.30 v);
// hats drive (0.08 s' v, 0.05 v, 0.04 v), s' alternating +1, -1, ... over the
// hat times; ghost notes (0, 0.06 v, 0.06 v) and every swung note, besides
// its own drive, (0.10 v, -0.04 v, 0). Soft ceilings L(u; knee, room), after
// y adds 0.05 F: x at (0.60, 0.06), y at (0.32, 0.05), z at (0.54, 0.06).
// Ghost notes, the swung notes and F are those of drums.hpp; the snare group
// holds main strokes only, and the hats' and ghosts' drives take no turn in
// the kick-and-snare alternation.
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
        const double rise = s < 8.0 ? smoothstep(s / 8.0) : 1.0;
        sum += rise * std::exp(-s / 18.0) * std::sin(two_pi * s / 32.0);
    }
    return sum;
}

std::vector<DrumGesture> of_onsets(const std::vector<DrumOnset>& onsets, const Row& per_velocity) {
    std::vector<DrumGesture> out;
    for (const DrumOnset& o : onsets) {
        out.push_back(
            {o, Row{per_velocity[0] * o.velocity, per_velocity[1] * o.velocity, per_velocity[2] * o.velocity}});
    }
    return out;
}

}  // namespace

Rows spring_rows(const Drums& d) {
    const int n = d.period;
    const std::vector<DrumGesture> strokes =
        joined({sided(joined({gestures_of(d, Group::kick, {0.26, 0.12, 0.34}),
                              gestures_of(d, Group::snare, {0.42, 0.24, 0.10})})),
                gestures_of(d, Group::tom, {0.0, 0.16, 0.14}, {0.10, 0.0, 0.0}),
                gestures_of(d, Group::bass, {0.0, -0.06, 0.30}), sided(gestures_of(d, Group::hat, {0.08, 0.05, 0.04})),
                of_onsets(d.ghosts, {0.0, 0.06, 0.06}), of_onsets(d.swung, {0.10, -0.04, 0.0})});
    return tabulate(n, [&](int i) {
        Row r{0.0, 0.0, 0.0};
        for (const DrumGesture& g : strokes) {
            const double h = ring(i, g.onset.time, n);
            for (std::size_t a = 0; a < 3; ++a) {
                r[a] += g.vector[a] * h;
            }
        }
        return Row{soft_limit(r[0], 0.60, 0.06), soft_limit(r[1] + 0.05 * d.fdrift(i), 0.32, 0.05),
                   soft_limit(r[2], 0.54, 0.06)};
    });
}

}  // namespace gen
