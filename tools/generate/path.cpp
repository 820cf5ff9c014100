#include "families.hpp"

// Not built yet: adds no patterns.
namespace gen {

void path_family(Collection&) {}

}  // namespace gen
