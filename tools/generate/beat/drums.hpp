// A style's score seen by the motion archetypes: the onsets of each
// instrument group and their velocity-weighted signals over the loop.
#pragma once

#include <array>
#include <vector>

#include "beat/score.hpp"
#include "blocks.hpp"

namespace gen {

// Ghost notes (snare-group notes of level 4 or less) are kept apart from the
// snare group: they take no turn in any alternation or cycle and add no weight
// to any phase; an archetype gives them their own small excursion through
// Vghost. Every onset's envelope is that of the building blocks.
struct Drums {
    int period = 0;
    // Per group, every onset of its lanes in ascending time; the snare group
    // holds its main strokes only.
    std::array<std::vector<DrumOnset>, kGroupCount> onsets;
    // Per group, V(i) = sum over its onsets of velocity x envelope.
    std::array<std::vector<double>, kGroupCount> signal;
    // The ghost notes and Vghost.
    std::vector<DrumOnset> ghosts;
    std::vector<double> ghost;
    // The swung notes (those a lane's swing delays), of every group, and Vlate,
    // their velocity-weighted signal.
    std::vector<DrumOnset> swung;
    std::vector<double> late;
    // Htick: the hats' signal with alternating sides, the k-th distinct hat
    // time (k from 0) counting +1 for even k and -1 for odd k:
    // sum over hats of s v e.
    std::vector<double> tick;
    // F: the float between hits. A gap is a maximal run of rows where no
    // onset's envelope (of any group or ghost) is nonzero, found around the
    // loop; in a gap of G > 32 rows starting at row a, row a + j (j = 0 to
    // G - 1) holds sin^2(pi (j + 1) / (G + 1)); every other row holds 0.
    std::vector<double> drift;

    const std::vector<DrumOnset>& of(Group g) const { return onsets[static_cast<std::size_t>(g)]; }
    double v(Group g, int i) const { return signal[static_cast<std::size_t>(g)][static_cast<std::size_t>(i)]; }
    bool has(Group g) const { return !of(g).empty(); }
    double vghost(int i) const { return ghost[static_cast<std::size_t>(i)]; }
    double vlate(int i) const { return late[static_cast<std::size_t>(i)]; }
    double htick(int i) const { return tick[static_cast<std::size_t>(i)]; }
    double fdrift(int i) const { return drift[static_cast<std::size_t>(i)]; }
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
