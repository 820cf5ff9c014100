// Builds the perfect hash of the tabulated names (hash_table.hpp): for each
// seed, the names are grouped into buckets by the hash's top bits, and the
// buckets, largest first, each take the first displacement that puts all of
// their names on slots still free.
#include "hash_table.hpp"

#include <algorithm>
#include <numeric>

#include "blocks.hpp"
#include "name_hash.hpp"

namespace gen {
namespace {

using velmora::detail::name_hash;
using velmora::detail::name_hash_bucket;
using velmora::detail::name_hash_slot;

constexpr unsigned kMaxSeeds = 1000;
constexpr std::uint64_t kDisplacements = 1u << 16;

std::uint64_t hash_of(const std::string& name, std::uint64_t seed) {
    const std::array<std::uint64_t, 4> w = name_words(name);
    return name_hash(w[0], w[1], w[2], w[3], name.size(), seed);
}

// The displacements and slots of one seed into out; false where some bucket
// finds no displacement.
bool try_seed(const std::vector<std::uint64_t>& hashes, NameHash& out) {
    const std::size_t buckets = std::size_t{1} << out.bucket_bits;
    std::vector<std::vector<std::size_t>> members(buckets);
    for (std::size_t k = 0; k < hashes.size(); ++k) {
        members[name_hash_bucket(hashes[k], out.bucket_bits)].push_back(k);
    }
    std::vector<std::size_t> order(buckets);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return members[a].size() > members[b].size(); });
    std::vector<bool> taken(std::size_t{1} << out.slot_bits, false);
    out.displacements.assign(buckets, 0);
    out.slot_of.assign(hashes.size(), 0);
    std::vector<std::size_t> slots;
    for (const std::size_t b : order) {
        if (members[b].empty()) break;
        bool placed = false;
        for (std::uint64_t d = 0; d < kDisplacements && !placed; ++d) {
            slots.clear();
            placed = true;
            for (const std::size_t k : members[b]) {
                const std::size_t s = name_hash_slot(hashes[k], d, out.slot_bits);
                if (taken[s] || std::find(slots.begin(), slots.end(), s) != slots.end()) {
                    placed = false;
                    break;
                }
                slots.push_back(s);
            }
            if (placed) {
                out.displacements[b] = static_cast<std::uint16_t>(d);
                for (std::size_t i = 0; i < slots.size(); ++i) {
                    taken[slots[i]] = true;
                    out.slot_of[members[b][i]] = slots[i];
                }
            }
        }
        if (!placed) return false;
    }
    return true;
}

}  // namespace

std::array<std::uint64_t, 4> name_words(const std::string& name) {
    std::array<std::uint64_t, 4> words{};
    for (std::size_t w = 0; w < words.size(); ++w) {
        for (std::size_t b = 0; b < 8; ++b) {
            const std::size_t at = w * 8 + b;
            const unsigned char byte = at < name.size() ? static_cast<unsigned char>(name[at]) : 0;
            words[w] = (words[w] << 8) | byte;
        }
    }
    return words;
}

NameHash build_name_hash(const std::vector<std::string>& names) {
    require(!names.empty(), "the name hash needs at least one name");
    for (const std::string& n : names) {
        // The rule first: what() ends at a zero byte of the name.
        require(n.size() <= 32 && n.find('\0') == std::string::npos,
                "the name hash holds names of at most 32 bytes without zero bytes: " + n);
    }
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    const auto twice = std::adjacent_find(sorted.begin(), sorted.end());
    require(twice == sorted.end(), "the name hash needs unique names: " + (twice == sorted.end() ? "" : *twice) +
                                       " comes twice");
    NameHash out;
    out.slot_bits = 2;  // at least 2 buckets: a bucket is a shift of the hash by less than 64
    while ((std::size_t{1} << out.slot_bits) * 85 < names.size() * 100) ++out.slot_bits;
    out.bucket_bits = out.slot_bits - 1;
    std::vector<std::uint64_t> hashes(names.size());
    for (std::uint64_t seed = 1; seed <= kMaxSeeds; ++seed) {
        for (std::size_t k = 0; k < names.size(); ++k) hashes[k] = hash_of(names[k], seed);
        if (!try_seed(hashes, out)) continue;
        out.seed = seed;
        // Checked again from the names, through the library's own functions.
        std::vector<int> held(std::size_t{1} << out.slot_bits, 0);
        for (std::size_t k = 0; k < names.size(); ++k) {
            const std::uint64_t h = hash_of(names[k], seed);
            const std::size_t s =
                name_hash_slot(h, out.displacements[name_hash_bucket(h, out.bucket_bits)], out.slot_bits);
            require(s == out.slot_of[k], "name " + names[k] + ": the hash does not reach its slot");
            ++held[s];
        }
        require(std::all_of(held.begin(), held.end(), [](int h) { return h <= 1; }),
                "the name hash puts two names on one slot");
        return out;
    }
    require(false, "no perfect hash of the " + std::to_string(names.size()) + " names within " +
                       std::to_string(kMaxSeeds) + " seeds");
    return out;
}

}  // namespace gen
