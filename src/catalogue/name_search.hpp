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
//
// Two layouts of the same sorted index are searched here: slots in index
// order (lower_bound_slot, find_slot_sampler: the plain halving search, which
// tests and benchmarks hold the tree against), and the name tree that the
// dispatch uses (tree_lower_bound, find_tree_entry): the names' words alone
// in breadth-first order, so that the nodes a search may reach next can be
// fetched ahead of the comparison that picks one of them, with the final
// check on the node it ends on. Both find the same lower bound.
//
// The dispatch itself finds a name through neither: it uses the perfect hash
// at the end of this file, one slot read and one equality check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include "name_hash.hpp"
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

// How to read words 1 to 3 of a name of n >= 8 bytes without touching a
// byte past its end, one load and one multiplication each: word i is the 8
// bytes at at[i - 1] (8 i, or n - 8 where 8 i would run past the end) times
// factor[i - 1], which shifts the bytes it starts early by up so that the
// missing bytes come in as zeros (256^(8 i - at)), or is 0 for a word wholly
// past the end. Names of 32 bytes or more read all words whole.
struct NameWordPlan {
    std::uint64_t factor[3];
    std::uint8_t at[3];
};

struct NameWordPlans {
    NameWordPlan by_length[25];  // n = 8 to 32
};

constexpr NameWordPlans make_name_word_plans() noexcept {
    NameWordPlans plans{};
    for (std::size_t n = 8; n <= 32; ++n) {
        NameWordPlan& plan = plans.by_length[n - 8];
        for (std::size_t i = 1; i <= 3; ++i) {
            const std::size_t want = 8 * i;
            const std::size_t at = want < n - 8 ? want : n - 8;
            plan.at[i - 1] = static_cast<std::uint8_t>(at);
            plan.factor[i - 1] = want < n ? std::uint64_t{1} << (8 * (want - at)) : 0;
        }
    }
    return plans;
}

inline constexpr NameWordPlans name_word_plans = make_name_word_plans();

// Word i of a name of at least 8 bytes, as its plan reads it. No branch
// depends on the length.
inline std::uint64_t name_word(const char* p, std::size_t n, std::size_t i) noexcept {
    const NameWordPlan& plan = name_word_plans.by_length[(n < 32 ? n : 32) - 8];
    const auto* bytes = reinterpret_cast<const unsigned char*>(p);
    return i == 0 ? big_endian_word(bytes) : big_endian_word(bytes + plan.at[i - 1]) * plan.factor[i - 1];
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

// True when four name words (a slot's or a node's) are the query's.
inline bool words_equal(const std::uint64_t (&w)[4], const NameKey& q) noexcept {
    return ((w[0] ^ q.words[0]) | (w[1] ^ q.words[1]) | (w[2] ^ q.words[2]) | (w[3] ^ q.words[3])) == 0;
}

inline bool slot_equals(const NameSlot& s, const NameKey& q) noexcept {
    return words_equal(s.words, q) & (s.length == q.length);
}

// The slot of a name of at most 32 bytes, bound to a sampler.
inline NameSlot make_name_slot(std::string_view name, PatternSampler sampler) noexcept {
    const NameKey k = make_name_key(name);
    return NameSlot{{k.words[0], k.words[1], k.words[2], k.words[3]}, static_cast<std::uint32_t>(k.length), sampler};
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

// --- The name tree --------------------------------------------------------
//
// A complete binary tree of depth d = floor(log2(count)) + 1 holds the count
// sorted names in 2^d - 1 nodes, numbered breadth first from 1: the children
// of node i are 2 i and 2 i + 1, and an in-order walk visits the names in
// index order, then the fillers. A node is the four words of its name and
// nothing else, so that the nodes of the top levels, which every search
// visits, share few cache lines, and the four grandchildren of a node fill two
// adjacent lines that can be fetched ahead.
//
// The search goes down exactly d levels, one comparison of words a level,
// going right where the node's words are less than the query's and left
// otherwise. The last node where it went left is the first name in in-order
// whose words are not less than the query's: the lower bound by words. The
// search keeps that node as it goes, at no cost to the descent (the same
// comparison picks both), so it ends on a node it has just read. The one
// equality check compares that node's words and its entry's length with the
// query's; the entry (NameTreeEntry, at the node's offset in an array of its
// own) also has the period and table that the dispatch reads, and it is
// fetched while the search is still on its way down.
//
// The words alone order the names exactly as string views do, since no name
// has a zero byte or more than 32 bytes, and the same holds against a query
// that its words hold whole. A query that they miss part of (one longer than
// 32 bytes, or one with a zero byte among its first 32) has the words of at
// most one name, which is then a proper prefix of the query and sorts before
// it although its words are not less: the search stops on that name, one
// before the string-view lower bound, and the length check refuses it.
// Leaving the length out of the steps keeps them to four words.
//
// Fillers (node 0 and the nodes whose in-order position is count or more) hold
// all-ones words: greater than any name's (names are ASCII) and never less
// than a query's, so the comparisons stay in index order and the search ends
// on a filler (node 0 where it never went left) only where the query sorts
// after every name. A filler's entry has length 0, which no query with its
// words has.

// floor(log2(count)) + 1: the levels of the tree, the most comparisons a
// lower-bound search over count sorted names makes.
constexpr unsigned name_tree_depth(std::size_t count) noexcept {
    unsigned d = 0;
    while (count >> d) ++d;
    return d;
}

// The in-order position of node i (1 <= i < 2^depth) in a complete tree of
// that depth: at level l, the p-th node from the left stands at
// (2 p + 1) 2^(depth - 1 - l) - 1.
constexpr std::size_t name_tree_position(std::size_t node, unsigned depth) noexcept {
    const unsigned level = name_tree_depth(node) - 1;
    const std::size_t p = node - (std::size_t{1} << level);
    return ((2 * p + 1) << (depth - 1 - level)) - 1;
}

// The top levels of a tree that stay in the first-level cache between
// searches: 127 nodes, 4 KiB. Nodes below them are fetched ahead, and so are
// their entries, one of which the search is likely to end on.
inline constexpr unsigned name_tree_hot_levels = 7;

// True when the node's words are less than the query's, as 256-bit numbers.
inline bool node_less(const NameNode& s, const NameKey& q) noexcept {
    const bool lt2 = (s.words[2] < q.words[2]) | ((s.words[2] == q.words[2]) & (s.words[3] < q.words[3]));
    const bool lt1 = (s.words[1] < q.words[1]) | ((s.words[1] == q.words[1]) & lt2);
    return (s.words[0] < q.words[0]) | ((s.words[0] == q.words[0]) & lt1);
}

inline void prefetch_line(const void* p) noexcept {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

// One level of the descent, on byte offsets into the nodes array: from node
// i at offset o = 32 i to node 2 i + 1 (offset 2 o + 32) when node i's words
// are less than the query's, else to node 2 i (offset 2 o), and then node i
// becomes the candidate. On x86-64 the comparison is one chain of
// subtractions with borrow, least significant word first, whose last borrow
// picks both; written out because the compilers' borrow intrinsics store
// every unused difference to memory, and the search is short enough that
// every instruction shows.
inline std::size_t tree_step(const NameNode* nodes, std::size_t o, std::size_t& candidate,
                             const NameKey& q) noexcept {
    std::size_t next = 2 * o;
    const std::size_t right = 2 * o + sizeof(NameNode);
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    const NameNode& s = *reinterpret_cast<const NameNode*>(reinterpret_cast<const char*>(nodes) + o);
    unsigned long long scratch;
    __asm__(
        "cmpq %[q3], %[s3]\n\t"
        "movq %[s2], %[t]\n\t"
        "sbbq %[q2], %[t]\n\t"
        "movq %[s1], %[t]\n\t"
        "sbbq %[q1], %[t]\n\t"
        "movq %[s0], %[t]\n\t"
        "sbbq %[q0], %[t]\n\t"
        "cmovbq %[right], %[next]\n\t"
        "cmovaeq %[o], %[candidate]"
        : [t] "=&r"(scratch), [next] "+r"(next), [candidate] "+r"(candidate)
        : [s0] "m"(s.words[0]), [s1] "m"(s.words[1]), [s2] "m"(s.words[2]), [s3] "m"(s.words[3]),
          [q0] "r"(q.words[0]), [q1] "r"(q.words[1]), [q2] "r"(q.words[2]), [q3] "r"(q.words[3]),
          [right] "r"(right), [o] "r"(o)
        : "cc");
#else
    if (node_less(nodes[o / sizeof(NameNode)], q)) {
        next = right;
    } else {
        candidate = o;
    }
#endif
    return next;
}

// The node that the Depth levels of the descent end on, the last one where
// it went left (node 0 where it never did). The nodes and entries arrays hold
// 2^Depth nodes each, 64-byte aligned. Below the hot levels, the four
// grandchildren of the node in hand (nodes 4 i to 4 i + 3, 128 bytes at
// offset 4 o, two whole lines) are fetched while it is compared, so that the
// level after next is in the cache when the search reaches it (the deepest
// two levels have no grandchildren to fetch), and so is the node's entry.
template <unsigned Depth>
inline std::size_t tree_search(const NameNode* nodes, const NameTreeEntry* entries, const NameKey& q) noexcept {
    static_assert(Depth >= 1 && Depth < 32, "a name tree has 1 to 31 levels");
    const char* base = reinterpret_cast<const char*>(nodes);
    const char* entry_base = reinterpret_cast<const char*>(entries);
    std::size_t o = sizeof(NameNode);  // node 1
    std::size_t candidate = 0;         // node 0, a filler
    for (unsigned level = 0; level < Depth; ++level) {
        if (level + 2 >= name_tree_hot_levels && level + 3 <= Depth) {
            prefetch_line(base + 4 * o);
            prefetch_line(base + 4 * o + 64);
        }
        if (level >= name_tree_hot_levels) {
            prefetch_line(entry_base + o);
        }
        o = tree_step(nodes, o, candidate, q);
    }
    return candidate / sizeof(NameNode);
}

// The first index slot whose name is not less than the query (count when
// there is none), in Depth comparisons: the slot of the node the search ends
// on, moved on by one where that node has the query's words but another
// length (a proper prefix of the query). The dispatch needs only the equality
// check; this is the search's full result, for checking it against
// string-view order.
template <unsigned Depth>
inline std::size_t tree_lower_bound(const NameNode* nodes, const NameTreeEntry* entries, const NameKey& q) noexcept {
    const std::size_t node = tree_search<Depth>(nodes, entries, q);
    const NameTreeEntry& e = entries[node];
    const bool early = e.length != 0 && e.length != q.length && words_equal(nodes[node].words, q);
    return e.slot + (early ? 1 : 0);
}

// The entry of the name that equals the query, or null: the descent in Depth
// comparisons, then one equality check, words and length, of the node that
// it ends on.
template <unsigned Depth>
inline const NameTreeEntry* find_tree_entry(const NameNode* nodes, const NameTreeEntry* entries,
                                            const NameKey& q) noexcept {
    const std::size_t node = tree_search<Depth>(nodes, entries, q);
    const NameTreeEntry& e = entries[node];
    return (words_equal(nodes[node].words, q) & (e.length == q.length)) ? &e : nullptr;
}

template <unsigned Depth>
inline const NameTreeEntry* find_tree_entry(const NameNode* nodes, const NameTreeEntry* entries,
                                            std::string_view name) noexcept {
    return find_tree_entry<Depth>(nodes, entries, make_name_key(name));
}

// --- The perfect hash -------------------------------------------------------
//
// The dispatch looks a tabulated name up through the perfect hash that the
// generator built (name_hash.hpp): the query's key hashed, its bucket's
// displacement read, the slot read (one cache line), and its words and length
// compared with the query's. A name of the registry always lands on its own
// slot; any other query lands on another name's slot or a free one, and the
// comparison refuses it: a query longer than 32 bytes or with a zero byte has
// the words of at most a prefix of itself, never its length. The slot's entry
// (its period and table) is what the dispatch reads the row from.
inline const NameHashEntry* find_hash_entry(const NameHashEntry* slots, const std::uint16_t* displacements,
                                            std::uint64_t seed, unsigned bucket_bits, unsigned slot_bits,
                                            const NameKey& q) noexcept {
    const std::uint64_t h = name_hash(q.words[0], q.words[1], q.words[2], q.words[3], q.length, seed);
    const NameHashEntry& e = slots[name_hash_slot(h, displacements[name_hash_bucket(h, bucket_bits)], slot_bits)];
    return (words_equal(e.words, q) & (e.length == q.length)) ? &e : nullptr;
}

}  // namespace velmora::detail
