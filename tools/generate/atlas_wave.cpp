#include "families.hpp"

// Not built yet: adds no patterns.
namespace gen {

void wave_family(Collection&) {}

}  // namespace gen
