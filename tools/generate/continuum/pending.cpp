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


// ---------------------------------------------------------------------------
// measured: ribbon, contour, braid

void ribbon_family(Collection&) {}
void contour_family(Collection&) {}
void braid_family(Collection&) {}

// ---------------------------------------------------------------------------
// measured: reach, packet

void reach_family(Collection&) {}
void packet_family(Collection&) {}

}  // namespace gen
