// A style's score seen by the motion archetypes: the onsets of each
// instrument group and their velocity-weighted signals over the loop.
#pragma once

#include <array>
#include <vector>

#include "beat/score.hpp"
#include "blocks.hpp"

namespace gen {

struct Drums {
    int period = 0;
    // Per group, every onset of its lanes in ascending time.
    std::array<std::vector<DrumOnset>, kGroupCount> onsets;
    // Per group, V(i) = sum over its onsets of velocity x envelope.
    std::array<std::vector<double>, kGroupCount> signal;

    const std::vector<DrumOnset>& of(Group g) const { return onsets[static_cast<std::size_t>(g)]; }
    double v(Group g, int i) const { return signal[static_cast<std::size_t>(g)][static_cast<std::size_t>(i)]; }
    bool has(Group g) const { return !of(g).empty(); }
};

Drums drums_of(const Score& score);

// One gesture: an onset's envelope times a vector.
struct DrumGesture {
    DrumOnset onset;
    Row vector;
};

// The gestures in ascending time with their sides applied to x: the distinct
// times are counted in ascending order and the x component of the k-th time's
// gestures is multiplied by +1 for even k and -1 for odd k (gestures at one
// time share their side). Sided gestures can be laid without alternation or
// copied to other times.
std::vector<DrumGesture> sided(std::vector<DrumGesture> gestures);

// Adds each gesture's vector times its envelope to the rows, in ascending
// time; with `alternate`, the gestures are sided first.
void add_gestures(Rows& rows, std::vector<DrumGesture> gestures, bool alternate);

}  // namespace gen
