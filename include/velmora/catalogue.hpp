// The built-in catalogue and sampling of built-in patterns by name.
#pragma once

#include <string_view>
#include <vector>

#include <velmora/export.hpp>
#include <velmora/time.hpp>

namespace velmora {

// Every built-in pattern: the fifteen procedural ones, then the tabulated
// ones in registry order. Built on the first call; every call returns the
// same object.
VELMORA_API const std::vector<RudimentInfo>& catalogue();

// The named built-in pattern at pip. Throws std::invalid_argument
// "Unknown dance rudiment: <name>" for a name that is not built in.
// Does not build the catalogue.
VELMORA_API Offset3 sample(std::string_view name, int pip);

}  // namespace velmora
