// The generator's perfect hash of names: every name on a slot of its own, as
// the library's function computes it, for made-up sets of several sizes, and
// the names it cannot hold refused with a message.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "blocks.hpp"
#include "hash_table.hpp"
#include "name_hash.hpp"

namespace {

using velmora::detail::name_hash;
using velmora::detail::name_hash_bucket;
using velmora::detail::name_hash_slot;

// count distinct identifiers of 8 to 32 bytes, many of them sharing long
// prefixes, as the registry's names do.
std::vector<std::string> made_up_names(std::size_t count, unsigned seed) {
    std::mt19937 rng(seed);
    const std::vector<std::string> stems = {"beat_house_classic_", "accent_walk_", "meter_", "weave_", "x"};
    std::uniform_int_distribution<std::size_t> stem(0, stems.size() - 1);
    std::uniform_int_distribution<int> letter(0, 36);
    // The set drops repeated names, so the loop runs until count different ones exist, and they
    // come back sorted.
    std::set<std::string> out;
    while (out.size() < count) {
        std::string n = stems[stem(rng)];
        // Below 8 bytes a character is always added; from there each further one needs a draw
        // above 6 (30 chances in 37), and 32 bytes ends the name.
        while (n.size() < 8 || (n.size() < 32 && letter(rng) > 6)) {
            const int c = letter(rng);
            // Draws 0 to 25 give letters, 26 to 35 digits and 36 the underscore, so 27 becomes
            // '1'.
            n += c < 26 ? static_cast<char>('a' + c) : c < 36 ? static_cast<char>('0' + c - 26) : '_';
        }
        out.insert(n);
    }
    return {out.begin(), out.end()};
}

// Returns the refusal message, or an empty string when the table is built, in which a search for
// any expected text fails.
std::string failure(const std::vector<std::string>& names) {
    try {
        gen::build_name_hash(names);
    } catch (const gen::GenerationError& e) {
        return e.what();
    }
    return "";
}

class HashTableSizes : public ::testing::TestWithParam<std::size_t> {};

TEST_P(HashTableSizes, EveryNameOnASlotOfItsOwnAsTheLibraryComputesIt) {
    const std::vector<std::string> names = made_up_names(GetParam(), static_cast<unsigned>(GetParam()));
    const gen::NameHash h = gen::build_name_hash(names);
    const std::size_t slots = std::size_t{1} << h.slot_bits;
    EXPECT_GE(slots * 85, names.size() * 100) << "load above 0.85";
    // Half as many slots would exceed the 0.85 load. For 100 names, 128 slots pass (10880 < 20000)
    // and 256 would not (21760). Four slots are exempt because a single name gives 340 against
    // 200.
    EXPECT_TRUE(slots == 4 || slots * 85 < names.size() * 200) << slots << " slots, twice as many as needed";
    ASSERT_EQ(h.displacements.size(), std::size_t{1} << h.bucket_bits);
    ASSERT_EQ(h.slot_of.size(), names.size());
    std::set<std::size_t> taken;
    for (std::size_t k = 0; k < names.size(); ++k) {
        // Repeats the lookup with the library's functions: the hash picks a bucket, and that
        // bucket's displacement leads to the slot, which must match the one the generator
        // recorded.
        const std::array<std::uint64_t, 4> w = gen::name_words(names[k]);
        const std::uint64_t x = name_hash(w[0], w[1], w[2], w[3], names[k].size(), h.seed);
        const std::size_t s = name_hash_slot(x, h.displacements[name_hash_bucket(x, h.bucket_bits)], h.slot_bits);
        ASSERT_EQ(s, h.slot_of[k]) << names[k];
        ASSERT_TRUE(taken.insert(s).second) << names[k] << " shares slot " << s;
    }
}

INSTANTIATE_TEST_SUITE_P(MadeUp, HashTableSizes, ::testing::Values(1, 2, 100, 1716, 1717, 5000));

TEST(HashTable, NameWordsAreBigEndianAndZeroPadded) {
    const std::array<std::uint64_t, 4> w = gen::name_words("abcdefghi");
    EXPECT_EQ(w[0], 0x6162636465666768u);
    // The ninth byte, 'i' (0x69), lands in the top byte of the second word.
    EXPECT_EQ(w[1], 0x6900000000000000u);
    EXPECT_EQ(w[2], 0u);
    EXPECT_EQ(w[3], 0u);
}

TEST(HashTable, RefusesNamesItCannotHold) {
    EXPECT_NE(failure({"same_name", "other_name", "same_name"}).find("same_name comes twice"), std::string::npos);
    EXPECT_NE(failure({std::string(33, 'a')}).find("at most 32 bytes"), std::string::npos);
    // The explicit length of 9 keeps the bytes after the embedded zero; without it the string
    // would end at "with".
    EXPECT_NE(failure({std::string("with\0zero", 9)}).find("without zero bytes"), std::string::npos);
    EXPECT_NE(failure({}).find("at least one name"), std::string::npos);
}

}  // namespace
