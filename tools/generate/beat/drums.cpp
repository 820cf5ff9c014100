#include "beat/drums.hpp"

#include <algorithm>
#include <utility>

namespace gen {

Drums drums_of(const Score& score) {
    Drums d;
    d.period = score.period;
    for (const Lane& lane : score.lanes) {
        auto& list = d.onsets[static_cast<std::size_t>(lane.group)];
        for (const Note& n : lane.notes) {
            list.push_back({n.time.value(), n.velocity()});
        }
    }
    for (std::size_t g = 0; g < d.onsets.size(); ++g) {
        std::stable_sort(d.onsets[g].begin(), d.onsets[g].end(),
                         [](const DrumOnset& a, const DrumOnset& b) { return a.time < b.time; });
        d.signal[g] = instrument_signal(d.onsets[g], d.period, true);
    }
    return d;
}

std::vector<DrumGesture> sided(std::vector<DrumGesture> gestures) {
    std::stable_sort(gestures.begin(), gestures.end(),
                     [](const DrumGesture& a, const DrumGesture& b) { return a.onset.time < b.onset.time; });
    int k = -1;
    double last = -1.0;
    for (DrumGesture& g : gestures) {
        if (g.onset.time != last) {
            ++k;
            last = g.onset.time;
        }
        if (k % 2 == 1) {
            g.vector[0] = -g.vector[0];
        }
    }
    return gestures;
}

void add_gestures(Rows& rows, std::vector<DrumGesture> gestures, bool alternate) {
    if (alternate) {
        gestures = sided(std::move(gestures));
    } else {
        std::stable_sort(gestures.begin(), gestures.end(),
                         [](const DrumGesture& a, const DrumGesture& b) { return a.onset.time < b.onset.time; });
    }
    const double n = static_cast<double>(rows.size());
    for (const DrumGesture& g : gestures) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const double e = onset_envelope(static_cast<double>(i), g.onset.time, n);
            if (e == 0.0) {
                continue;
            }
            rows[i][0] += g.vector[0] * e;
            rows[i][1] += g.vector[1] * e;
            rows[i][2] += g.vector[2] * e;
        }
    }
}

}  // namespace gen
