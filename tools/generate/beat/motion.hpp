// Helpers the motion archetypes share: gesture lists from instrument groups,
// the activity of a row, rhythm-weighted phases of the group signals, the
// number of bars of a loop, and a ceiling that a value reaches exactly.
#pragma once

#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

#include "beat/drums.hpp"

namespace gen {

// The onsets of a group, each with the vector `per_velocity` times its
// velocity plus `fixed` (a gesture of a full-velocity onset is the sum).
std::vector<DrumGesture> gestures_of(const Drums& d, Group g, const Row& per_velocity,
                                     const Row& fixed = Row{0.0, 0.0, 0.0});

// The lists one after another, each in its own order.
std::vector<DrumGesture> joined(std::initializer_list<std::vector<DrumGesture>> lists);

// Rows of the given gesture lists: each list laid with add_gestures, the
// first with `alternate` as given, then the rest in order.
Rows gesture_rows(int n, const std::vector<std::pair<std::vector<DrumGesture>, bool>>& lists);

// A = Vkick + 0.6 Vsnare + 0.25 Vhat + 0.5 Vtom + 0.4 (Vbass + Vcrash): the
// orbit's activity of row i.
double activity(const Drums& d, int i);

// The rhythm-weighted phase of the weights base + activity over one loop
// (phi(0) = 0, one turn a loop): the travelling archetypes' clock.
std::vector<double> activity_phase(const Drums& d, double base);

// The rhythm-weighted phase of the weights base + k[kick] Vkick + ... +
// k[crash] Vcrash, summed in group order, over one loop (phi(0) = 0, one turn
// a loop).
std::vector<double> group_phase(const Drums& d, double base, const std::array<double, kGroupCount>& k);

// Bars in the loop (256 pips a bar).
int bars_of(const Drums& d);

// Ceiling reached exactly: u itself while |u| <= top - soft, top beyond
// top + soft, and between them sign(u) (top - (top + soft - |u|)^2 / (4 soft)),
// which meets both with matching slope.
double reach_cap(double u, double top, double soft);

}  // namespace gen
