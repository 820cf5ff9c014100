#include "families.hpp"

// Not built yet: adds no patterns.
namespace gen {

void orbit_harmonic_family(Collection&) {}
void weave_family(Collection&) {}

}  // namespace gen
