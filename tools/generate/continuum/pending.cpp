// Continuum families not yet written; each adds nothing until its file exists.
#include "families.hpp"

namespace gen {

// geometric, exact

// ---------------------------------------------------------------------------
// rhythmic


// ---------------------------------------------------------------------------
// measured: ribbon, contour, braid


// ---------------------------------------------------------------------------
// measured: reach, packet

void reach_family(Collection&) {}
void packet_family(Collection&) {}

}  // namespace gen
