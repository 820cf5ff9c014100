#include "families.hpp"

// Not built yet: adds no patterns.
namespace gen {

void space_family(Collection&) {}

}  // namespace gen
