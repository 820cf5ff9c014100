// The packed name index and its two searches: slots built from the sorted
// index for the plain halving search, the breadth-first tree that holds it
// in in-order, and both searches ordering every query exactly as string
// views do; and the perfect hash that the dispatch uses, finding exactly the
// names of the index.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "name_search.hpp"
#include "registry_table.hpp"
#include "support.hpp"

namespace {

using velmora::detail::NameKey;
using velmora::detail::NameNode;
using velmora::detail::NameSlot;
using velmora::detail::NameTreeEntry;
using velmora::detail::PatternSampler;
using velmora::detail::find_slot_sampler;
using velmora::detail::find_tree_entry;
using velmora::detail::lower_bound_slot;
using velmora::detail::make_name_key;
using velmora::detail::make_name_slot;
using velmora::detail::name_tree_depth;
using velmora::detail::name_tree_position;
using velmora::detail::pattern_count;
using velmora::detail::pattern_name_index;
using velmora::detail::pattern_name_tree;
using velmora::detail::pattern_name_tree_depth;
using velmora::detail::pattern_name_tree_entries;
using velmora::detail::pattern_registry;
using velmora::detail::tree_lower_bound;

std::string_view slot_name(std::size_t slot) { return pattern_registry[pattern_name_index[slot]].info.name; }

// The lower bound by plain string-view comparison over the index.
std::size_t reference_lower_bound(std::string_view q) {
    std::size_t f = 0;
    while (f < pattern_count && slot_name(f) < q) ++f;
    return f;
}

// The first 32 bytes of a name as four big-endian words, zero past its end,
// byte by byte.
std::array<std::uint64_t, 4> words_of(std::string_view name) {
    unsigned char bytes[32] = {};
    std::memcpy(bytes, name.data(), name.size() < 32 ? name.size() : 32);
    std::array<std::uint64_t, 4> out{};
    for (std::size_t w = 0; w < 4; ++w) {
        for (std::size_t b = 0; b < 8; ++b) out[w] = (out[w] << 8) | bytes[8 * w + b];
    }
    return out;
}

bool words_are(const std::uint64_t (&got)[4], const std::array<std::uint64_t, 4>& want) {
    return got[0] == want[0] && got[1] == want[1] && got[2] == want[2] && got[3] == want[3];
}

// The sorted index as slots for the plain halving search.
const std::vector<NameSlot>& sorted_slots() {
    static const std::vector<NameSlot> slots = [] {
        std::vector<NameSlot> out;
        for (std::size_t slot = 0; slot < pattern_count; ++slot) {
            out.push_back(make_name_slot(slot_name(slot), pattern_registry[pattern_name_index[slot]].sampler));
        }
        return out;
    }();
    return slots;
}

TEST(NameSearch, SlotsMirrorTheSortedIndex) {
    for (std::size_t slot = 0; slot < pattern_count; ++slot) {
        const std::string_view name = slot_name(slot);
        ASSERT_LE(name.size(), 32u);
        const NameSlot& s = sorted_slots()[slot];
        ASSERT_TRUE(words_are(s.words, words_of(name))) << name;
        ASSERT_EQ(s.length, name.size()) << name;
        ASSERT_EQ(s.sampler, pattern_registry[pattern_name_index[slot]].sampler) << name;
    }
}

TEST(NameSearch, KeyOfAQueryHoldsItsBytesZeroPadded) {
    // Every length around the word boundaries, including longer than a key.
    const std::string text = "abcdefghijklmnopqrstuvwxyz0123456789_xyz";
    for (std::size_t n = 0; n <= text.size(); ++n) {
        const std::string_view q(text.data(), n);
        const NameKey key = make_name_key(q);
        EXPECT_EQ(key.length, n);
        EXPECT_TRUE(words_are(key.words, words_of(q))) << "length " << n;
    }
}

// Queries around every name: the name itself, each of its proper prefixes,
// the name with a zero byte, a low byte, a high byte or 'z' appended or put
// in place of its last byte, and a long query that starts with the name.
std::vector<std::string> queries_near_every_name() {
    std::vector<std::string> out = {"", std::string(1, '\0'), std::string(40, 'z'), std::string(33, 'a'),
                                    std::string(1, '\xff')};
    for (std::size_t slot = 0; slot < pattern_count; ++slot) {
        const std::string name(slot_name(slot));
        out.push_back(name);
        for (std::size_t n = 0; n < name.size(); ++n) out.push_back(name.substr(0, n));
        for (const char c : {'\0', '\x01', '_', 'z', '\x80', '\xff'}) {
            out.push_back(name + c);
            out.push_back(name.substr(0, name.size() - 1) + c);
        }
        out.push_back(name + std::string(40, '_'));
        out.push_back(name + std::string(1, '\0') + "tail");
    }
    return out;
}

TEST(NameSearch, LowerBoundMatchesStringViewOrderNearEveryName) {
    for (const std::string& q : queries_near_every_name()) {
        const std::size_t got = lower_bound_slot(sorted_slots().data(), pattern_count, make_name_key(q));
        ASSERT_EQ(got, reference_lower_bound(q)) << "query of " << q.size() << " bytes: " << q;
    }
}

TEST(NameSearch, FindsExactlyTheNamesOfTheIndex) {
    for (const std::string& q : queries_near_every_name()) {
        const auto found = find_slot_sampler(sorted_slots().data(), pattern_count, q);
        const std::size_t f = reference_lower_bound(q);
        const bool exact = f < pattern_count && slot_name(f) == q;
        ASSERT_EQ(found, exact ? pattern_registry[pattern_name_index[f]].sampler : nullptr) << q;
    }
}

// --- The breadth-first name tree -------------------------------------------

namespace tree_checks {

// The nodes of a complete tree in in-order, by walking it (left child 2 i,
// right child 2 i + 1), without the position formula.
void in_order(std::size_t node, std::size_t nodes, std::vector<std::size_t>& out) {
    if (node >= nodes) return;
    in_order(2 * node, nodes, out);
    out.push_back(node);
    in_order(2 * node + 1, nodes, out);
}

// The most comparisons the halving lower-bound search over count sorted
// names can make: every step keeps the larger of its two remainders.
unsigned halving_worst_case(std::size_t count) {
    unsigned steps = 0;
    for (std::size_t n = count; n > 0; ++steps) {
        const std::size_t h = n / 2;
        n = (n - h - 1 > h) ? n - h - 1 : h;
    }
    return steps;
}

TEST(NameTree, DepthIsTheWorstCaseOfTheHalvingSearch) {
    for (std::size_t count = 1; count <= 5000; ++count) {
        ASSERT_EQ(name_tree_depth(count), halving_worst_case(count)) << count;
    }
    static_assert(name_tree_depth(1716) == 11, "1716 names take 11 comparisons");
    EXPECT_EQ(pattern_name_tree_depth, name_tree_depth(pattern_count));
    EXPECT_LE(pattern_name_tree_depth, 11u);
}

TEST(NameTree, PositionFormulaIsTheInOrderWalk) {
    for (unsigned depth = 1; depth <= 12; ++depth) {
        const std::size_t nodes = std::size_t{1} << depth;
        std::vector<std::size_t> order;
        in_order(1, nodes, order);
        ASSERT_EQ(order.size(), nodes - 1);
        for (std::size_t pos = 0; pos < order.size(); ++pos) {
            ASSERT_EQ(name_tree_position(order[pos], depth), pos) << "depth " << depth << " node " << order[pos];
        }
    }
}

TEST(NameTree, HoldsTheSortedIndexInOrderThenFillers) {
    const std::size_t nodes = std::size_t{1} << pattern_name_tree_depth;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pattern_name_tree) % 64, 0u);
    std::vector<std::size_t> order;
    in_order(1, nodes, order);
    const std::array<std::uint64_t, 4> filler = {~0ull, ~0ull, ~0ull, ~0ull};
    for (std::size_t pos = 0; pos < order.size(); ++pos) {
        const NameNode& n = pattern_name_tree[order[pos]];
        if (pos < pattern_count) {
            ASSERT_TRUE(words_are(n.words, words_of(slot_name(pos)))) << "node " << order[pos] << " slot " << pos;
            if (pos > 0) {
                ASSERT_LT(slot_name(pos - 1), slot_name(pos));
            }
        } else {
            ASSERT_TRUE(words_are(n.words, filler)) << "node " << order[pos];
        }
    }
    EXPECT_TRUE(words_are(pattern_name_tree[0].words, filler));
}

// Every node's entry belongs to the name the node holds: its slot, length,
// its pattern's period and sampler, and a table whose rows are the
// sampler's, bit for bit, over the whole period. Fillers have none.
TEST(NameTree, EntriesDescribeTheirNodes) {
    const std::size_t nodes = std::size_t{1} << pattern_name_tree_depth;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pattern_name_tree_entries) % 64, 0u);
    for (std::size_t node = 0; node < nodes; ++node) {
        const NameTreeEntry& e = pattern_name_tree_entries[node];
        const std::size_t pos = node == 0 ? pattern_count : name_tree_position(node, pattern_name_tree_depth);
        if (pos >= pattern_count) {
            ASSERT_EQ(e.length, 0u) << "node " << node;
            ASSERT_EQ(e.period, 0u) << "node " << node;
            ASSERT_EQ(e.rows, nullptr) << "node " << node;
            ASSERT_EQ(e.sampler, nullptr) << "node " << node;
            ASSERT_EQ(e.slot, pattern_count) << "node " << node;
            continue;
        }
        const auto& entry = pattern_registry[pattern_name_index[pos]];
        ASSERT_EQ(e.slot, pos) << "node " << node;
        ASSERT_EQ(e.length, entry.info.name.size()) << entry.info.name;
        ASSERT_EQ(static_cast<int>(e.period), entry.info.period_pips) << entry.info.name;
        ASSERT_EQ(e.sampler, entry.sampler) << entry.info.name;
        for (int p = 0; p < entry.info.period_pips; ++p) {
            const velmora::Offset3 a = e.rows[p];
            const velmora::Offset3 b = entry.sampler(p);
            ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << entry.info.name << " pip " << p;
        }
    }
}

TEST(NameTree, LowerBoundMatchesStringViewOrderNearEveryName) {
    for (const std::string& q : queries_near_every_name()) {
        const std::size_t got =
            tree_lower_bound<pattern_name_tree_depth>(pattern_name_tree, pattern_name_tree_entries, make_name_key(q));
        ASSERT_EQ(got, reference_lower_bound(q)) << "query of " << q.size() << " bytes: " << q;
    }
}

TEST(NameTree, FindsExactlyTheNamesOfTheIndex) {
    for (const std::string& q : queries_near_every_name()) {
        const NameTreeEntry* found =
            find_tree_entry<pattern_name_tree_depth>(pattern_name_tree, pattern_name_tree_entries, q);
        const std::size_t f = reference_lower_bound(q);
        const bool exact = f < pattern_count && slot_name(f) == q;
        ASSERT_EQ(found != nullptr, exact) << q;
        if (exact) {
            ASSERT_EQ(found->slot, f) << q;
            ASSERT_EQ(found->sampler, pattern_registry[pattern_name_index[f]].sampler) << q;
        }
    }
    // Queries whose words equal a filler's: 32 bytes of 0xff, and longer.
    for (const std::size_t n : {32u, 33u, 40u}) {
        const std::string q(n, '\xff');
        EXPECT_EQ(find_tree_entry<pattern_name_tree_depth>(pattern_name_tree, pattern_name_tree_entries, q), nullptr);
        EXPECT_EQ(tree_lower_bound<pattern_name_tree_depth>(pattern_name_tree, pattern_name_tree_entries,
                                                            make_name_key(q)),
                  pattern_count);
    }
}

// A tree over a made-up sorted list, built as the generator builds the
// registry's: names sharing long prefixes, of every length from 8 to 32.
struct MadeUpIndex {
    std::vector<std::string> names;
    std::vector<NameNode> tree;  // 2^depth nodes; alignment does not matter for correctness
    std::vector<NameTreeEntry> entries;
};

std::vector<std::string> made_up_names(std::size_t count) {
    std::set<std::string> names;
    const char* styles[] = {"house", "house_deep", "techno", "jungle", "jungle_switch", "jungle_switchback"};
    const char* moves[] = {"orbit", "orbit_wide", "bounce", "sway", "ricochet", "nod"};
    for (std::size_t k = 0; names.size() < count; ++k) {
        std::string n = std::string("beat_") + styles[k % 6] + "_" + moves[(k / 6) % 6] + "_" + std::to_string(k / 36);
        if (n.size() > 32) n.erase(0, n.size() - 32);  // keep the distinct tail
        names.insert(n);
    }
    return std::vector<std::string>(names.begin(), names.end());  // std::string orders as string views do
}

template <unsigned Depth>
MadeUpIndex made_up_index(std::size_t count) {
    MadeUpIndex x;
    x.names = made_up_names(count);
    const std::size_t names = x.names.size();
    x.tree.resize(std::size_t{1} << Depth, NameNode{{~0ull, ~0ull, ~0ull, ~0ull}});
    x.entries.resize(x.tree.size(), NameTreeEntry{0, 0, nullptr, nullptr, names});
    for (std::size_t node = 1; node < x.tree.size(); ++node) {
        const std::size_t pos = name_tree_position(node, Depth);
        if (pos < names) {
            const auto w = words_of(x.names[pos]);
            x.tree[node] = NameNode{{w[0], w[1], w[2], w[3]}};
            // Each entry's sampler is a distinct non-null marker, never called.
            x.entries[node] = NameTreeEntry{static_cast<std::uint32_t>(x.names[pos].size()), 1, nullptr,
                                            reinterpret_cast<PatternSampler>(static_cast<std::uintptr_t>(pos + 1) * 16),
                                            pos};
        }
    }
    return x;
}

template <unsigned Depth>
void check_made_up_index(std::size_t count) {
    const MadeUpIndex x = made_up_index<Depth>(count);
    ASSERT_EQ(x.names.size(), count);
    ASSERT_EQ(name_tree_depth(count), Depth);
    std::vector<std::string> queries = {"", std::string(1, '\0'), std::string(40, 'z'), std::string(33, '\xff')};
    for (const std::string& name : x.names) {
        queries.push_back(name);
        queries.push_back(name.substr(0, name.size() - 1));
        queries.push_back(name.substr(0, 8));
        for (const char c : {'\0', '_', 'z', '\xff'}) {
            queries.push_back(name + c);
            queries.push_back(name.substr(0, name.size() - 1) + c);
        }
        queries.push_back(name + std::string(40, '_'));
    }
    for (const std::string& q : queries) {
        const std::size_t want =
            static_cast<std::size_t>(std::lower_bound(x.names.begin(), x.names.end(), q,
                                                      [](const std::string& a, const std::string& b) {
                                                          return std::string_view(a) < std::string_view(b);
                                                      }) -
                                     x.names.begin());
        ASSERT_EQ(tree_lower_bound<Depth>(x.tree.data(), x.entries.data(), make_name_key(q)), want)
            << count << " names, query " << q;
        const bool exact = want < count && x.names[want] == q;
        const NameTreeEntry* found = find_tree_entry<Depth>(x.tree.data(), x.entries.data(), q);
        ASSERT_EQ(found != nullptr, exact) << count << " names, query " << q;
        if (exact) {
            ASSERT_EQ(found->slot, want) << count << " names, query " << q;
        }
    }
}

// 1716 names (11 levels, fillers past the last), 1023 (10 full levels, no
// filler: past the last name the search turns right at every level), 1024
// (one name on the 11th level) and 1.
TEST(NameTree, MadeUpIndexOf1716Names) { check_made_up_index<11>(1716); }
TEST(NameTree, MadeUpIndexOf1023Names) { check_made_up_index<10>(1023); }
TEST(NameTree, MadeUpIndexOf1024Names) { check_made_up_index<11>(1024); }
TEST(NameTree, MadeUpIndexOf1Name) { check_made_up_index<1>(1); }

}  // namespace tree_checks

}  // namespace

// --- The perfect hash --------------------------------------------------------

namespace hash_checks {

using velmora::detail::NameHashEntry;
using velmora::detail::find_hash_entry;
using velmora::detail::pattern_name_hash_bucket_bits;
using velmora::detail::pattern_name_hash_displacements;
using velmora::detail::pattern_name_hash_seed;
using velmora::detail::pattern_name_hash_slot_bits;
using velmora::detail::pattern_name_hash_slots;

constexpr std::size_t kSlots = std::size_t{1} << pattern_name_hash_slot_bits;

const NameHashEntry* hash_find(std::string_view q) {
    return find_hash_entry(pattern_name_hash_slots, pattern_name_hash_displacements, pattern_name_hash_seed,
                           pattern_name_hash_bucket_bits, pattern_name_hash_slot_bits, make_name_key(q));
}

using velmora_test::same_bits;

TEST(NameHash, EveryNameFindsTheEntryOfItsOwnPattern) {
    for (std::size_t k = 0; k < pattern_count; ++k) {
        const auto& r = pattern_registry[k];
        const NameHashEntry* e = hash_find(r.info.name);
        ASSERT_NE(e, nullptr) << r.info.name;
        ASSERT_EQ(e->position, k) << r.info.name;
        ASSERT_TRUE(words_are(e->words, words_of(r.info.name))) << r.info.name;
        ASSERT_EQ(e->length, r.info.name.size()) << r.info.name;
        ASSERT_EQ(e->period, r.info.period_pips) << r.info.name;
        ASSERT_EQ(e->sampler, r.sampler) << r.info.name;
        // The entry's table is the sampler's: the rows at both ends of the
        // cycle, and a pip that wraps from either side.
        const int period = static_cast<int>(e->period);
        for (const int pip : {0, 1, period - 1, period, -1, -period - 3, 1'000'003}) {
            ASSERT_TRUE(same_bits(e->rows[velmora::wrap_pip(pip, period)], r.sampler(pip)))
                << r.info.name << " at pip " << pip;
        }
    }
}

TEST(NameHash, SlotsHoldEveryNameOnceAndTheRestAreFree) {
    EXPECT_GE(kSlots * 85, pattern_count * 100) << "load above 0.85";
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pattern_name_hash_slots) % 64, 0u);
    static_assert(sizeof(NameHashEntry) == 64, "a slot is one cache line");
    std::set<std::uint64_t> positions;
    std::size_t held = 0;
    for (std::size_t s = 0; s < kSlots; ++s) {
        const NameHashEntry& e = pattern_name_hash_slots[s];
        if (e.rows == nullptr) {
            EXPECT_TRUE(words_are(e.words, {~0ull, ~0ull, ~0ull, ~0ull})) << "free slot " << s;
            EXPECT_EQ(e.length, 0u) << "free slot " << s;
            EXPECT_EQ(e.period, 0u) << "free slot " << s;
            EXPECT_EQ(e.sampler, nullptr) << "free slot " << s;
            EXPECT_EQ(e.position, pattern_count) << "free slot " << s;
        } else {
            ++held;
            ASSERT_LT(e.position, pattern_count) << "slot " << s;
            positions.insert(e.position);
            EXPECT_EQ(hash_find(pattern_registry[e.position].info.name), &e) << "slot " << s;
        }
    }
    EXPECT_EQ(held, pattern_count);
    EXPECT_EQ(positions.size(), pattern_count);
}

TEST(NameHash, FindsExactlyTheNamesOfTheIndex) {
    for (const std::string& q : queries_near_every_name()) {
        const NameHashEntry* e = hash_find(q);
        const std::size_t f = reference_lower_bound(q);
        const bool exact = f < pattern_count && slot_name(f) == q;
        if (exact) {
            ASSERT_NE(e, nullptr) << "query " << q;
            ASSERT_EQ(e->position, pattern_name_index[f]) << "query " << q;
        } else {
            ASSERT_EQ(e, nullptr) << "query of " << q.size() << " bytes: " << q << " found "
                                  << pattern_registry[e->position].info.name;
        }
    }
}

// Queries that hash alike but for the words the key cannot hold, or for the
// length alone: a free slot or another name's refuses each of them.
TEST(NameHash, RefusesQueriesThatDifferPastTheKeyOrByLength) {
    const std::string longest = [] {
        std::string l;
        for (const auto& r : pattern_registry) {
            if (r.info.name.size() > l.size()) l = std::string(r.info.name);
        }
        return l;
    }();
    ASSERT_EQ(longest.size(), 32u);
    for (const std::string& q : {longest + "a", longest + std::string(1, '\0'), longest + std::string(300, 'x'),
                                 longest.substr(0, 31), std::string(32, '\0'), std::string()}) {
        EXPECT_EQ(hash_find(q), nullptr) << "query of " << q.size() << " bytes";
    }
}

}  // namespace hash_checks
