#include "families.hpp"

// Not built yet: adds no patterns.
namespace gen {

void noise_family(Collection&) {}

}  // namespace gen
