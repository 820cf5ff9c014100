// Continuum families not yet written; each adds nothing until its file exists.
#include "families.hpp"

namespace gen {

// geometric, exact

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

void reach_family(Collection&) {}
void packet_family(Collection&) {}

}  // namespace gen
