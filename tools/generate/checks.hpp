#pragma once

#include <vector>

#include "blocks.hpp"

namespace gen {

// Holds every stored (rounded) table to the invariants of the table form and
// the names and descriptions to theirs. Throws GenerationError naming the
// pattern and the broken rule.
void check_collections(const std::vector<Collection>& all);

}  // namespace gen
