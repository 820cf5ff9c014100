#pragma once

#include <string>
#include <vector>

#include "blocks.hpp"

namespace gen {

// Builds every collection with raw (unrounded) rows; the drum scores are read
// from score_dir.
std::vector<Collection> build_collections(const std::string& score_dir);

}  // namespace gen
