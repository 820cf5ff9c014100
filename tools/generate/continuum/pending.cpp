// Continuum families not yet written; each adds nothing until its file exists.
#include "families.hpp"

namespace gen {

// geometric, exact
void silhouette_family(Collection&) {}
void spline_family(Collection&) {}
void tour_family(Collection&) {}
void scan_family(Collection&) {}
void surface_family(Collection&) {}
void arm_coupled_family(Collection&) {}
void dwell_family(Collection&) {}

// ---------------------------------------------------------------------------
// rhythmic

void canon_family(Collection&) {}
void echo_family(Collection&) {}
void ladder_family(Collection&) {}
void necklace_family(Collection&) {}
void accent_walk_family(Collection&) {}
void triplet_family(Collection&) {}
void dialogue_family(Collection&) {}
void burst_family(Collection&) {}

// ---------------------------------------------------------------------------
// measured: ribbon, contour, braid

void ribbon_family(Collection&) {}
void contour_family(Collection&) {}
void braid_family(Collection&) {}

// ---------------------------------------------------------------------------
// measured: reach, packet


}  // namespace gen
