#include "families.hpp"

// Not built yet: adds no patterns.
namespace gen {

void seq_family(Collection&) {}

}  // namespace gen
