// Every family of tabulated patterns, one function per family (or per part of
// a family that two collections share). Each appends its members, in listing
// order, to the collection it is given.
#pragma once

#include "blocks.hpp"

namespace gen {

// Initial collection (initial/: lfo, rhythm, rudiment, ease, akwf, groove).
void lfo_initial(Collection& c);
void rhythm_initial(Collection& c);
void rudiment_family(Collection& c);
void ease_family(Collection& c);
void akwf_family(Collection& c);
void groove_family(Collection& c);

// Expansion collection, which shares its family files with initial (initial/: lfo, path, rhythm).
void lfo_expansion(Collection& c);
void path_family(Collection& c);
void rhythm_expansion(Collection& c);

// Atlas collection, in listing order (atlas/).
void wave_family(Collection& c);
void env_family(Collection& c);
void seq_family(Collection& c);
void noise_family(Collection& c);
void orbit_harmonic_family(Collection& c);
void weave_family(Collection& c);
void polar_family(Collection& c);   // polar_rose_, then polar_scallop_
void spiro_family(Collection& c);   // spiro_inside_, then spiro_outside_
void space_family(Collection& c);   // space_torus_, then space_weave_
void mech_family(Collection& c);
void euclid_family(Collection& c);
void poly_family(Collection& c);
void meter_family(Collection& c);
void swing_family(Collection& c);
void stick_study_family(Collection& c);
void gesture_family(Collection& c);

// Continuum collection, in listing order (continuum/).
void ribbon_family(Collection& c);
void contour_family(Collection& c);
void silhouette_family(Collection& c);
void spline_family(Collection& c);
void tour_family(Collection& c);
void scan_family(Collection& c);
void reach_family(Collection& c);
void surface_family(Collection& c);
void braid_family(Collection& c);
void arm_coupled_family(Collection& c);
void dwell_family(Collection& c);
void packet_family(Collection& c);
void canon_family(Collection& c);
void echo_family(Collection& c);
void ladder_family(Collection& c);
void necklace_family(Collection& c);
void accent_walk_family(Collection& c);
void triplet_family(Collection& c);
void dialogue_family(Collection& c);
void burst_family(Collection& c);

// Club collection (beat/): the drum styles' scores rendered by the club
// archetypes, style-major.
struct ScoreBook;
void club_collection(Collection& c, const ScoreBook& scores);

// Dancefloor collection (beat/): the club styles by the twelve dancefloor
// archetypes, then the further styles by all sixteen, style-major.
void dancefloor_collection(Collection& c, const ScoreBook& scores);

}  // namespace gen
