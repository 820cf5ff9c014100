// ricochet: successive strokes send the point on smooth excursions toward a
// cycle of five targets. The strokes are the distinct onset times of the
// kicks, main snares and claps, toms and bass cues, in order (ghost notes
// take no turn), each with the mean
// velocity of the notes at its time; the k-th stroke (k from 0 at the first stroke of the
// loop) heads for target k mod 5:
//   T0 = ( 0.62,          0.48,  0.22)
//   T1 = (-0.85586587211, 0.30, -0.18)
//   T2 = ( 0.20,         -0.92,  0.40)
//   T3 = (-0.40,          0.62, -0.30)
//   T4 = ( 0.70,         -0.40,  0.46)
// With e_k the envelope of stroke k and v_k its velocity, a row is
//   sum_k e_k v_k T_k / max(1, sum_k e_k):
// a lone stroke reaches v_k T_k on its onset and returns to rest, and where
// excursions overlap the row is a weighted mean of them, so no row passes
// beyond the targets. In depth the row's z adds
// 0.06 L(Vhat + Vbass; 1, 0.2) + 0.06 Vghost + 0.05 Vlate + 0.06 F and then
// passes the soft ceiling L(u; 0.44, 0.035). Vghost, Vlate, Htick and F are
// the ghost, swing, hat-tick and float signals of drums.hpp; the snare group
// holds main strokes only.
#include <algorithm>
#include <array>

#include "beat/archetypes.hpp"
#include "beat/motion.hpp"

namespace gen {
namespace {

const std::array<Row, 5>& ricochet_targets() {
    static const std::array<Row, 5> targets = {{{0.62, 0.48, 0.22},
                                                {-0.85586587211, 0.30, -0.18},
                                                {0.20, -0.92, 0.40},
                                                {-0.40, 0.62, -0.30},
                                                {0.70, -0.40, 0.46}}};
    return targets;
}

}  // namespace

Rows ricochet_rows(const Drums& d) {
    const int n = d.period;
    std::vector<DrumOnset> strokes;
    for (Group g : {Group::kick, Group::snare, Group::tom, Group::bass}) {
        for (const DrumOnset& o : d.of(g)) {
            strokes.push_back(o);
        }
    }
    std::stable_sort(strokes.begin(), strokes.end(),
                     [](const DrumOnset& a, const DrumOnset& b) { return a.time < b.time; });
    std::vector<DrumOnset> merged;
    std::vector<int> notes;
    for (const DrumOnset& o : strokes) {
        if (!merged.empty() && merged.back().time == o.time) {
            merged.back().velocity += o.velocity;
            ++notes.back();
        } else {
            merged.push_back(o);
            notes.push_back(1);
        }
    }
    for (std::size_t k = 0; k < merged.size(); ++k) {
        merged[k].velocity /= notes[k];
    }
    const auto& targets = ricochet_targets();
    return tabulate(n, [&](int i) {
        Row sum{0.0, 0.0, 0.0};
        double weight = 0.0;
        for (std::size_t k = 0; k < merged.size(); ++k) {
            const double e = onset_envelope(i, merged[k].time, n);
            if (e == 0.0) {
                continue;
            }
            weight += e;
            const Row& t = targets[k % targets.size()];
            for (std::size_t a = 0; a < 3; ++a) {
                sum[a] += e * merged[k].velocity * t[a];
            }
        }
        const double scale = std::max(1.0, weight);
        const double z = sum[2] / scale + 0.06 * soft_limit(d.v(Group::hat, i) + d.v(Group::bass, i), 1.0, 0.2) +
                         0.06 * d.vghost(i) + 0.05 * d.vlate(i) + 0.06 * d.fdrift(i);
        return Row{sum[0] / scale, sum[1] / scale, soft_limit(z, 0.44, 0.035)};
    });
}

}  // namespace gen
