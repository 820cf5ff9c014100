#pragma once

#include <vector>

#include "blocks.hpp"

namespace gen {

// Builds every collection with raw (unrounded) rows.
std::vector<Collection> build_collections();

}  // namespace gen
