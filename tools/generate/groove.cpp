#include "families.hpp"

// Not built yet: adds no patterns.
namespace gen {

void groove_family(Collection&) {}

}  // namespace gen
