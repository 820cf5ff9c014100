// The lower-bound search over the packed name index. Internal to the library.
//
// A query is loaded once into the same form as the slots: its first 32 bytes
// as four big-endian words, zero past its end, and its length. Two names in
// that form compare like string views:
//   - where the words differ, the first differing byte decides, and it is
//     either a real byte of both names or a zero pad against a byte of the
//     longer name (which then has the shorter one as a prefix);
//   - where all four words agree, the shorter name is a prefix of the longer
//     one, so the lengths decide. A query longer than 32 bytes sorts after
//     every slot whose words equal its leading bytes, as it should, since no
//     slot name is longer than 32 bytes.
// Each step of the search is therefore one comparison of a few words, without
// a call to memcmp and without following the index into the registry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include "registry.hpp"

namespace velmora::detail {

struct NameKey {
    std::uint64_t words[4];
    std::size_t length;
};

constexpr std::uint64_t big_endian_word(const unsigned char* p) noexcept {
    return (std::uint64_t{p[0]} << 56) | (std::uint64_t{p[1]} << 48) | (std::uint64_t{p[2]} << 40) |
           (std::uint64_t{p[3]} << 32) | (std::uint64_t{p[4]} << 24) | (std::uint64_t{p[5]} << 16) |
           (std::uint64_t{p[6]} << 8) | std::uint64_t{p[7]};
}

// Word i of a name of at least 8 bytes, read without touching a byte past
// its end: the 8 bytes at 8 i, or, where they would run past the end, the
// last 8 bytes shifted up so that the missing bytes come in as zeros (a word
// wholly past the end is 0). No branch depends on the length.
inline std::uint64_t name_word(const char* p, std::size_t n, std::size_t i) noexcept {
    const std::size_t want = 8 * i;
    const std::size_t at = want < n - 8 ? want : n - 8;
    const std::uint64_t w = big_endian_word(reinterpret_cast<const unsigned char*>(p) + at);
    const std::size_t shift = (want - at) * 8;
    const std::uint64_t keep = 0 - static_cast<std::uint64_t>(shift < 64);
    return (w << (shift & 63)) & keep;
}

inline NameKey make_name_key(std::string_view name) noexcept {
    const std::size_t n = name.size();
    if (n >= 8) {
        const char* p = name.data();
        return NameKey{{name_word(p, n, 0), name_word(p, n, 1), name_word(p, n, 2), name_word(p, n, 3)}, n};
    }
    unsigned char bytes[8] = {};
    if (n != 0) {
        std::memcpy(bytes, name.data(), n);
    }
    return NameKey{{big_endian_word(bytes), 0, 0, 0}, n};
}

// True when the slot's name sorts before the query: the borrow out of the
// subtraction slot - query over the limbs (words[0], ..., words[3], length),
// most significant first. On x86-64 that is one chain of subtract-with-borrow
// instructions, without branches.
inline bool slot_less(const NameSlot& s, const NameKey& q) noexcept {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    unsigned long long d;
    unsigned char b = _subborrow_u64(0, s.length, q.length, &d);
    b = _subborrow_u64(b, s.words[3], q.words[3], &d);
    b = _subborrow_u64(b, s.words[2], q.words[2], &d);
    b = _subborrow_u64(b, s.words[1], q.words[1], &d);
    b = _subborrow_u64(b, s.words[0], q.words[0], &d);
    return b != 0;
#else
    const bool lt3 = (s.words[3] < q.words[3]) | ((s.words[3] == q.words[3]) & (s.length < q.length));
    const bool lt2 = (s.words[2] < q.words[2]) | ((s.words[2] == q.words[2]) & lt3);
    const bool lt1 = (s.words[1] < q.words[1]) | ((s.words[1] == q.words[1]) & lt2);
    return (s.words[0] < q.words[0]) | ((s.words[0] == q.words[0]) & lt1);
#endif
}

inline bool slot_equals(const NameSlot& s, const NameKey& q) noexcept {
    return ((s.words[0] ^ q.words[0]) | (s.words[1] ^ q.words[1]) | (s.words[2] ^ q.words[2]) |
            (s.words[3] ^ q.words[3]) | (s.length ^ q.length)) == 0;
}

// The first slot whose name is not less than the query (count when there is
// none): f = 0, n = count; while n > 0, with h = n / 2 and m = f + h, either
// f = m + 1 and n = n - h - 1 (slot m sorts before the query) or n = h. At most
// floor(log2(count)) + 1 comparisons. The two outcomes are selected with a
// mask rather than a branch, which would be mispredicted about every other
// step; n - h - 1 is h - 1 when n is even and h when it is odd.
inline std::size_t lower_bound_slot(const NameSlot* slots, std::size_t count, const NameKey& q) noexcept {
    std::size_t first = 0;
    std::size_t n = count;
    while (n > 0) {
        const std::size_t half = n / 2;
        const std::size_t mid = first + half;
        const std::size_t less = slot_less(slots[mid], q) ? 1 : 0;
        first += (half + 1) & (0 - less);
        n = half - (less & ~n & 1);
    }
    return first;
}

// The sampler of the slot named exactly like the query, or null: the lower
// bound, then one equality check of words and length.
inline PatternSampler find_slot_sampler(const NameSlot* slots, std::size_t count, std::string_view name) noexcept {
    const NameKey q = make_name_key(name);
    const std::size_t f = lower_bound_slot(slots, count, q);
    if (f == count || !slot_equals(slots[f], q)) {
        return nullptr;
    }
    return slots[f].sampler;
}

}  // namespace velmora::detail
