// The form of the pattern registry shared by the generated tables and the
// name dispatch. Internal to the library.
#pragma once

#include <cstddef>
#include <cstdint>

#include <velmora/time.hpp>

namespace velmora::detail {

using PatternSampler = Offset3 (*)(int);

struct RegistryEntry {
    RudimentInfo info;
    PatternSampler sampler;
};

// Every tabulated name fits in this many bytes.
inline constexpr std::size_t name_key_bytes = 32;

// One slot of the name index packed for the search, in index order: the
// name's bytes as four big-endian words, zero past its end, so that comparing
// the words as unsigned numbers compares the bytes; its length; and the
// sampler of the entry that the slot designates.
struct NameSlot {
    std::uint64_t words[4];
    std::uint32_t length;
    PatternSampler sampler;
};

}  // namespace velmora::detail
