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


}  // namespace gen
