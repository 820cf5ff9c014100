// The perfect hash of the tabulated names: the function that the generator
// builds the hash table with and that the dispatch looks a name up with.
// Self-contained (no library header), so that the generator includes it too.
//
// A name is hashed in the form the name search loads it in (name_search.hpp):
// its first 32 bytes as four big-endian words, zero past its end, and its
// length. The four words are multiplied by four odd constants and summed with
// the length and a seed, and the sum is mixed (murmur3's finaliser), so that
// every bit of the hash depends on every byte of the name. The hash then names
//   - a bucket, its top bucket_bits bits, whose displacement d the generator
//     chose so that the names of the bucket land on free slots;
//   - a slot of a table of 2^slot_bits slots: (low + d * step) mod 2^slot_bits,
//     with low the hash's low 32 bits and step its next 32 bits made odd, so
//     that the slots of one name under d = 0, 1, 2, ... run through the whole
//     table, each once.
// Every tabulated name has a slot of its own; any other query lands on a slot
// that holds another name or none, which one comparison of words and length
// refuses.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora::detail {

constexpr std::uint64_t name_hash(std::uint64_t w0, std::uint64_t w1, std::uint64_t w2, std::uint64_t w3,
                                  std::uint64_t length, std::uint64_t seed) noexcept {
    std::uint64_t h = (w0 ^ seed) * 0x9e3779b97f4a7c15u + w1 * 0xc2b2ae3d27d4eb4fu + w2 * 0x165667b19e3779f9u +
                      w3 * 0xd6e8feb86659fd93u + length;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdu;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53u;
    h ^= h >> 33;
    return h;
}

constexpr std::size_t name_hash_bucket(std::uint64_t h, unsigned bucket_bits) noexcept {
    return static_cast<std::size_t>(h >> (64 - bucket_bits));
}

constexpr std::size_t name_hash_slot(std::uint64_t h, std::uint64_t displacement, unsigned slot_bits) noexcept {
    const std::uint64_t low = h & 0xffffffffu;
    const std::uint64_t step = (h >> 32) | 1u;
    return static_cast<std::size_t>((low + displacement * step) & ((std::uint64_t{1} << slot_bits) - 1));
}

}  // namespace velmora::detail
