// The perfect hash of the tabulated names, built when the tables are
// generated: a seed and one displacement a bucket such that the hash function
// of src/catalogue/name_hash.hpp gives every name a slot of its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gen {

// The four big-endian words of a name's first 32 bytes, zero past its end:
// the form in which the library loads a query.
std::array<std::uint64_t, 4> name_words(const std::string& name);

struct NameHash {
    std::uint64_t seed = 0;
    unsigned bucket_bits = 0;
    unsigned slot_bits = 0;
    std::vector<std::uint16_t> displacements;  // one a bucket
    std::vector<std::size_t> slot_of;          // one a name, in the order given
};

// The hash of names (unique, at most 32 bytes each, no zero byte) into a table
// of at least count / 0.85 slots (and at least 4), a power of two, with half
// as many buckets.
// Tries seeds 1, 2, ... and stops the build if none of the first thousand
// gives a perfect hash. The result is checked: every name at the slot that
// the library's function computes, no two names on one slot.
NameHash build_name_hash(const std::vector<std::string>& names);

}  // namespace gen
