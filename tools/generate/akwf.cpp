#include "families.hpp"

// Not built yet: adds no patterns.
namespace gen {

void akwf_family(Collection&) {}

}  // namespace gen
