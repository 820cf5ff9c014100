// Continuum families not yet written; each adds nothing until its file exists.
#include "families.hpp"

namespace gen {

// geometric, exact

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
