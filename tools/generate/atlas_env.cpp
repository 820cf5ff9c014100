#include "families.hpp"

// Not built yet: adds no patterns.
namespace gen {

void env_family(Collection&) {}

}  // namespace gen
