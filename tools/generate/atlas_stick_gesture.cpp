#include "families.hpp"

// Not built yet: adds no patterns.
namespace gen {

void stick_study_family(Collection&) {}
void gesture_family(Collection&) {}

}  // namespace gen
