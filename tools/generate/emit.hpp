#pragma once

#include <string>
#include <vector>

#include "blocks.hpp"

namespace gen {

// Writes one header per collection under out/include/velmora/collections and
// the registry with its name index to out/internal/registry_table.hpp.
// Files whose text is unchanged are left untouched.
void emit_all(const std::vector<Collection>& all, const std::string& out);

}  // namespace gen
