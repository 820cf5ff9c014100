#include "families.hpp"

// Not built yet: adds no patterns.
namespace gen {

void polar_family(Collection&) {}
void spiro_family(Collection&) {}

}  // namespace gen
