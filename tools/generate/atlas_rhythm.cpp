#include "families.hpp"

// Not built yet: adds no patterns.
namespace gen {

void euclid_family(Collection&) {}
void poly_family(Collection&) {}
void meter_family(Collection&) {}
void swing_family(Collection&) {}

}  // namespace gen
