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

// One slot of the name index packed for a plain halving search, in index
// order: the name's bytes as four big-endian words, zero past its end, so
// that comparing the words as unsigned numbers compares the bytes; its
// length; and the sampler of the entry that the slot designates. The library
// looks names up through the perfect hash (NameHashEntry below); tests and
// benchmarks build slots (make_name_slot) to check and time the name tree and
// the hash against the plain search.
struct NameSlot {
    std::uint64_t words[4];
    std::uint32_t length;
    PatternSampler sampler;
};

// One node of the name tree, which tests and benchmarks search beside the
// perfect hash that the dispatch uses: the same index laid out breadth first
// (node 1 is the middle name, the children of node i are 2 i and 2 i + 1),
// node 0 and the nodes past the last name left as fillers.
// A node holds only the name's four big-endian words, zero past its end, so
// that two nodes share a cache line and a node's four grandchildren fill two
// adjacent lines.
struct NameNode {
    std::uint64_t words[4];
};

// What the dispatch reads of the node that a search ends on, in an array of
// its own in the tree's order and of the same 32 bytes a node, so that node
// i's entry sits at node i's byte offset: the name's length, the period and
// table of its pattern, its sampler and its slot of the sorted index. A
// filler's entry has length 0, no period, table or sampler, and the slot one
// past the last name. Aligned to 32 so that it has a node's size where
// pointers are narrower.
struct alignas(32) NameTreeEntry {
    std::uint32_t length;
    std::uint32_t period;
    const Offset3* rows;
    PatternSampler sampler;
    std::uint64_t slot;
};

// One slot of the perfect hash of the tabulated names (name_hash.hpp), a
// cache line of its own: the name's four big-endian words, zero past its end,
// and its length, against which a query is checked; the period and table of
// its pattern, which the dispatch reads the row from; its sampler and its
// registry position. A free slot has all-ones words, length 0, no period,
// table or sampler, and the position one past the last entry.
struct alignas(64) NameHashEntry {
    std::uint64_t words[4];
    std::uint32_t length;
    std::uint32_t period;
    const Offset3* rows;
    PatternSampler sampler;
    std::uint64_t position;
};

static_assert(sizeof(NameNode) == 32 && sizeof(NameTreeEntry) == sizeof(NameNode),
              "a node and its entry share their byte offset");

}  // namespace velmora::detail
