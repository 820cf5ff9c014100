#include "families.hpp"

// Not built yet: adds no patterns.
namespace gen {

void rhythm_initial(Collection&) {}
void rhythm_expansion(Collection&) {}

}  // namespace gen
