#pragma once

#include <vector>

#include "blocks.hpp"

namespace gen {

// Holds every stored (rounded) table to the invariants of the table form and
// the names and descriptions to theirs. Throws GenerationError naming the
// pattern and the broken rule.
void check_collections(const std::vector<Collection>& all);

// The figures of the whole library once every collection is built: tables,
// rows, periods, each collection's share, axis use, the ends of the name
// index and the library-wide extremes of each axis.
void check_library(const std::vector<Collection>& all);

}  // namespace gen
