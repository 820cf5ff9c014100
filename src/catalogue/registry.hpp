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

// One node of the name tree that the dispatch searches: the same index laid
// out breadth first (node 1 is the middle name, the children of node i are
// 2 i and 2 i + 1), node 0 and the nodes past the last name left as fillers.
// A node holds only the name's four big-endian words, zero past its end, so
// that two nodes share a cache line and a node's four grandchildren fill two
// adjacent lines; the search ends on a slot above, which has the length and
// the sampler.
struct NameNode {
    std::uint64_t words[4];
};

}  // namespace velmora::detail
