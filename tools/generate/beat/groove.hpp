// How the beat grid reads as a groove: how far apart two renderings are, and
// how much a rendering changes when one instrument group is taken out of the
// score.
//
// The relative distance of two tables a and b (periods na and nb) loops both
// to L = lcm(na, nb) rows and is
//   sqrt(mean over i < L of |a(i mod na) - b(i mod nb)|^2)
//     / sqrt((mean |a|^2 + mean |b|^2) / 2),
// |.| the Euclidean length of a row over its three axes: the RMS of the row
// difference over the tables' own RMS. Identical tables are 0 apart, a table
// and its negation 2.
//
// An ablation renders a style with one group removed from its score, by the
// same archetype rule, and measures its relative distance from the full
// rendering:
//   hats   every lane of the hat group (hats, shakers, rides, bells);
//   swing  every swing delay (notes back on their grid cells);
//   ghosts every snare-group note of level 4 or less;
//   bass   every lane of the bass group.
#pragma once

#include <string>
#include <vector>

#include "beat/archetypes.hpp"

namespace gen {

enum class Ablation { hats, swing, ghosts, bass };

double relative_distance(const Rows& a, const Rows& b);

// The score without the named group; `changed` tells whether it had any.
Score ablated(const Score& score, Ablation what, bool& changed);

// The rows of an archetype for a score, before rounding (which moves no
// value by more than 5e-13, nothing the measures here can see).
Rows rendered_rows(const Archetype& arch, const Score& score);

// Pairs of styles whose labels make them variants of one another; the
// distance floor does not hold between them.
bool variant_pair(const std::string& a, const std::string& b);

// The floors the grid must meet, checked once the collections are built:
// every two styles, except the variant pairs, at least 0.05 apart in every
// archetype; removing the hats changes the styles that have them by a median
// of at least 0.10 in at least eight archetypes; removing the swing changes
// every swung style by at least 0.05 in at least six archetypes. A broken
// floor fails the build naming the archetype and the styles. `which` checks
// one floor alone.
enum class GrooveFloor { all, distance, hats, swing };
void check_groove(const ScoreBook& scores, GrooveFloor which = GrooveFloor::all);

// The tables of the groove report (the generator's --groove mode): per
// archetype the closest pair, the median ablation changes, and the named
// comparisons.
std::string groove_report(const ScoreBook& scores);

}  // namespace gen
