#include "families.hpp"

// Not built yet: adds no patterns.
namespace gen {

void rudiment_family(Collection&) {}

}  // namespace gen
