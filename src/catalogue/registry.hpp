// The form of the pattern registry shared by the generated tables and the
// name dispatch. Internal to the library.
#pragma once

#include <velmora/time.hpp>

namespace velmora::detail {

using PatternSampler = Offset3 (*)(int);

struct RegistryEntry {
    RudimentInfo info;
    PatternSampler sampler;
};

}  // namespace velmora::detail
