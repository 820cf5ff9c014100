/*
 * Turns a score into the row-by-row signals that the motion rules read, and lays gestures onto
 * rows. drums_of fills and sorts the onset lists first and only then derives the signals, the hat
 * tick and the float, because these read finished lists. The hat tick goes through add_gestures,
 * which calls sided to alternate the x direction.
 */
#include "beat/drums.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace gen {

namespace {

void by_time(std::vector<DrumOnset>& list) {
    std::stable_sort(list.begin(), list.end(), [](const DrumOnset& a, const DrumOnset& b) { return a.time < b.time; });
}

}  // namespace

Drums drums_of(const Score& score) {
    Drums d;
    d.period = score.period;
    const int n = d.period;
    for (const Lane& lane : score.lanes) {
        auto& list = d.onsets[static_cast<std::size_t>(lane.group)];
        for (const Note& note : lane.notes) {
            const DrumOnset o{note.time.value(), note.velocity()};
            // A snare note of level 4 goes to the ghosts and one of level 5 to the main strokes; a
            // swung note is listed a second time below, whichever list took it.
            if (lane.group == Group::snare && note.level <= 4) {
                d.ghosts.push_back(o);
            } else {
                list.push_back(o);
            }
            if (note.swing.num != 0) {
                d.swung.push_back(o);
            }
        }
    }
    for (std::size_t g = 0; g < d.onsets.size(); ++g) {
        by_time(d.onsets[g]);
        d.signal[g] = instrument_signal(d.onsets[g], n, true);
    }
    by_time(d.ghosts);
    by_time(d.swung);
    d.ghost = instrument_signal(d.ghosts, n, true);
    d.late = instrument_signal(d.swung, n, true);

    std::vector<DrumGesture> hats;
    for (const DrumOnset& o : d.of(Group::hat)) {
        hats.push_back({o, Row{o.velocity, 0.0, 0.0}});
    }
    Rows tick(static_cast<std::size_t>(n), Row{0.0, 0.0, 0.0});
    add_gestures(tick, hats, true);
    d.tick.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        d.tick[static_cast<std::size_t>(i)] = tick[static_cast<std::size_t>(i)][0];
    }

    // Rows no envelope reaches, then the float in each long gap.
    std::vector<bool> quiet(static_cast<std::size_t>(n), true);
    auto mark = [&](const std::vector<DrumOnset>& list) {
        for (const DrumOnset& o : list) {
            for (int i = 0; i < n; ++i) {
                if (onset_envelope(i, o.time, n) != 0.0) {
                    quiet[static_cast<std::size_t>(i)] = false;
                }
            }
        }
    };
    for (const auto& list : d.onsets) {
        mark(list);
    }
    // Ghosts count as sound here, so a ghost can split or shorten a float gap. Swung notes need no
    // pass of their own, being in one of the marked lists already.
    mark(d.ghosts);
    d.drift.assign(static_cast<std::size_t>(n), 0.0);
    int start = -1;
    for (int i = 0; i < n; ++i) {
        if (!quiet[static_cast<std::size_t>(i)]) {
            start = i;
            break;
        }
    }
    // With no sounding row to start from, the float stays 0 throughout.
    if (start >= 0) {
        // Walk once round the loop from a sounding row.
        int run = 0;
        // k runs to n inclusive so that the walk ends on the sounding start row, which closes a
        // gap still open there. With n = 512 and rows 500 to 21 quiet, run is 34 at i = 22 and a =
        // (22 - 34 + 512) % 512 = 500.
        for (int k = 1; k <= n; ++k) {
            const int i = (start + k) % n;
            if (quiet[static_cast<std::size_t>(i)]) {
                ++run;
                continue;
            }
            if (run > 32) {
                const int a = (i - run + n) % n;
                for (int j = 0; j < run; ++j) {
                    const double s = std::sin(pi * (j + 1) / (run + 1.0));
                    d.drift[static_cast<std::size_t>((a + j) % n)] = s * s;
                }
            }
            run = 0;
        }
    }
    return d;
}

std::vector<DrumGesture> sided(std::vector<DrumGesture> gestures) {
    std::stable_sort(gestures.begin(), gestures.end(),
                     [](const DrumGesture& a, const DrumGesture& b) { return a.onset.time < b.onset.time; });
    // Starting at -1 lets the first distinct time take k = 0. Times 0, 0, 64, 128 give k = 0, 0,
    // 1, 2, so only the gesture at 64 is flipped.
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
