#include "families.hpp"

// Not built yet: adds no patterns.
namespace gen {

void ease_family(Collection&) {}

}  // namespace gen
