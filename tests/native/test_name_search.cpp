// The packed name index and its search: the slots mirror the sorted index, and
// the word comparison orders every query exactly as string views do.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "name_search.hpp"
#include "registry_table.hpp"

namespace {

using velmora::detail::find_slot_sampler;
using velmora::detail::lower_bound_slot;
using velmora::detail::make_name_key;
using velmora::detail::pattern_count;
using velmora::detail::pattern_name_index;
using velmora::detail::pattern_name_slots;
using velmora::detail::pattern_registry;

std::string_view slot_name(std::size_t slot) { return pattern_registry[pattern_name_index[slot]].info.name; }

// The lower bound by plain string-view comparison over the index.
std::size_t reference_lower_bound(std::string_view q) {
    std::size_t f = 0;
    while (f < pattern_count && slot_name(f) < q) ++f;
    return f;
}

TEST(NameSearch, SlotsMirrorTheSortedIndex) {
    for (std::size_t slot = 0; slot < pattern_count; ++slot) {
        const std::string_view name = slot_name(slot);
        unsigned char bytes[32] = {};
        ASSERT_LE(name.size(), sizeof bytes);
        std::memcpy(bytes, name.data(), name.size());
        for (std::size_t w = 0; w < 4; ++w) {
            std::uint64_t word = 0;
            for (std::size_t b = 0; b < 8; ++b) word = (word << 8) | bytes[8 * w + b];
            ASSERT_EQ(pattern_name_slots[slot].words[w], word) << name << " word " << w;
        }
        ASSERT_EQ(pattern_name_slots[slot].length, name.size()) << name;
        ASSERT_EQ(pattern_name_slots[slot].sampler, pattern_registry[pattern_name_index[slot]].sampler) << name;
    }
}

TEST(NameSearch, KeyOfAQueryHoldsItsBytesZeroPadded) {
    // Every length around the word boundaries, including longer than a key.
    const std::string text = "abcdefghijklmnopqrstuvwxyz0123456789_xyz";
    for (std::size_t n = 0; n <= text.size(); ++n) {
        const std::string_view q(text.data(), n);
        const auto key = make_name_key(q);
        EXPECT_EQ(key.length, n);
        for (std::size_t w = 0; w < 4; ++w) {
            std::uint64_t word = 0;
            for (std::size_t b = 0; b < 8; ++b) {
                const std::size_t at = 8 * w + b;
                word = (word << 8) | (at < n ? static_cast<unsigned char>(text[at]) : 0u);
            }
            EXPECT_EQ(key.words[w], word) << "length " << n << " word " << w;
        }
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
        const std::size_t got = lower_bound_slot(pattern_name_slots, pattern_count, make_name_key(q));
        ASSERT_EQ(got, reference_lower_bound(q)) << "query of " << q.size() << " bytes: " << q;
    }
}

TEST(NameSearch, FindsExactlyTheNamesOfTheIndex) {
    for (const std::string& q : queries_near_every_name()) {
        const auto found = find_slot_sampler(pattern_name_slots, pattern_count, q);
        const std::size_t f = reference_lower_bound(q);
        const bool exact = f < pattern_count && slot_name(f) == q;
        ASSERT_EQ(found, exact ? pattern_registry[pattern_name_index[f]].sampler : nullptr) << q;
    }
}

}  // namespace
