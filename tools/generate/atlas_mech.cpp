#include "families.hpp"

// Not built yet: adds no patterns.
namespace gen {

void mech_family(Collection&) {}

}  // namespace gen
