// Sampling speed, side by side in one Google Benchmark run:
//   - sample(name, pip) over every tabulated name in a fixed random order,
//     against a std::unordered_map<std::string_view, {table, period}> lookup
//     of the same names followed by the same row read (wrap_pip into the
//     period), and against a std::unordered_map<std::string_view, sampler>
//     lookup followed by the sampler call; the lookups alone followed by the
//     row read: the perfect hash that sample uses, the breadth-first name tree
//     and the plain halving search over slots of the sorted index (these two
//     followed by the sampler call too); the hash, the tree and the maps
//     without the row read;
//   - a direct sample_<name>, procedural names by name and directly, an
//     unknown name (the failure path) and catalogue().
// Every case walks the same precomputed arrays of names and pips, so the
// cases differ only in the lookup.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <velmora/catalogue.hpp>
#include <velmora/collections/initial.hpp>
#include <velmora/rudiments.hpp>

#include "name_search.hpp"
#include "registry_table.hpp"

namespace {

using velmora::Offset3;
using velmora::detail::NameSlot;
using velmora::detail::NameTreeEntry;
using velmora::detail::PatternSampler;

constexpr std::size_t kQueries = 1 << 14;  // a power of two: the walk masks the counter

// A fixed sequence of queries: names drawn uniformly from a list, and pips
// spread over a wide range so that rows come from all over each table.
struct Queries {
    std::vector<std::string_view> names;
    std::vector<int> pips;
};

Queries make_queries(const std::vector<std::string_view>& pool, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    std::uniform_int_distribution<int> pip(-1'000'000, 1'000'000);
    Queries q;
    for (std::size_t i = 0; i < kQueries; ++i) {
        q.names.push_back(pool[pick(rng)]);
        q.pips.push_back(pip(rng));
    }
    return q;
}

std::vector<std::string_view> registry_names() {
    std::vector<std::string_view> names;
    for (const auto& e : velmora::detail::pattern_registry) names.push_back(e.info.name);
    return names;
}

const Queries& tabulated_queries() {
    static const Queries q = make_queries(registry_names(), 1);
    return q;
}

using SamplerMap = std::unordered_map<std::string_view, PatternSampler>;

const SamplerMap& registry_map() {
    static const SamplerMap m = [] {
        SamplerMap out;
        for (const auto& e : velmora::detail::pattern_registry) out.emplace(e.info.name, e.sampler);
        return out;
    }();
    return m;
}

// What a map lookup needs to read the row as sample does: the table and its
// period.
struct TableRef {
    const Offset3* rows;
    int period;
};
using TableMap = std::unordered_map<std::string_view, TableRef>;

const TableMap& registry_table_map() {
    namespace d = velmora::detail;
    static const TableMap m = [] {
        TableMap out;
        for (const d::NameHashEntry& e : d::pattern_name_hash_slots) {
            if (e.rows != nullptr) {
                out.emplace(d::pattern_registry[e.position].info.name, TableRef{e.rows, static_cast<int>(e.period)});
            }
        }
        return out;
    }();
    return m;
}

const velmora::detail::NameHashEntry* hash_find(std::string_view n) {
    namespace d = velmora::detail;
    return d::find_hash_entry(d::pattern_name_hash_slots, d::pattern_name_hash_displacements, d::pattern_name_hash_seed,
                              d::pattern_name_hash_bucket_bits, d::pattern_name_hash_slot_bits, d::make_name_key(n));
}

// The sorted index as slots for the plain halving search.
const std::vector<NameSlot>& registry_slots() {
    namespace d = velmora::detail;
    static const std::vector<NameSlot> slots = [] {
        std::vector<NameSlot> out;
        for (const std::uint64_t k : d::pattern_name_index) {
            out.push_back(d::make_name_slot(d::pattern_registry[k].info.name, d::pattern_registry[k].sampler));
        }
        return out;
    }();
    return slots;
}

template <typename Lookup>
void walk(benchmark::State& state, const Queries& q, Lookup lookup) {
    std::size_t i = 0;
    double acc = 0.0;
    for (auto _ : state) {
        const std::size_t k = i++ & (kQueries - 1);
        acc += lookup(q.names[k], q.pips[k]).x;
    }
    benchmark::DoNotOptimize(acc);
    state.SetItemsProcessed(state.iterations());
}

// --- Tabulated names of today's registry, random order ---------------------

void BM_sample_by_name(benchmark::State& state) {
    walk(state, tabulated_queries(), [](std::string_view n, int p) { return velmora::sample(n, p); });
}
BENCHMARK(BM_sample_by_name);

// The baseline of sample: the map's find, then the row read from the table
// it names, wrapped into its period as sample wraps it.
void BM_baseline_unordered_map_row_read(benchmark::State& state) {
    const TableMap& m = registry_table_map();
    walk(state, tabulated_queries(), [&m](std::string_view n, int p) {
        const TableRef& t = m.find(n)->second;
        return t.rows[velmora::wrap_pip(p, t.period)];
    });
}
BENCHMARK(BM_baseline_unordered_map_row_read);

// The perfect hash alone, then the row read from its entry, as sample does.
void BM_registry_hash_lookup(benchmark::State& state) {
    walk(state, tabulated_queries(), [](std::string_view n, int p) {
        const velmora::detail::NameHashEntry* e = hash_find(n);
        return e->rows[velmora::wrap_pip(p, static_cast<int>(e->period))];
    });
}
BENCHMARK(BM_registry_hash_lookup);

void BM_baseline_unordered_map(benchmark::State& state) {
    const SamplerMap& m = registry_map();
    walk(state, tabulated_queries(), [&m](std::string_view n, int p) { return m.find(n)->second(p); });
}
BENCHMARK(BM_baseline_unordered_map);

// The row that sample reads from the entry a tree search ends on.
Offset3 entry_row(const NameTreeEntry* e, int pip) {
    return e->rows[velmora::wrap_pip(pip, static_cast<int>(e->period))];
}

void BM_registry_tree_search(benchmark::State& state) {
    namespace d = velmora::detail;
    walk(state, tabulated_queries(), [](std::string_view n, int p) {
        return entry_row(d::find_tree_entry<d::pattern_name_tree_depth>(d::pattern_name_tree,
                                                                         d::pattern_name_tree_entries, n),
                         p);
    });
    state.counters["names"] = static_cast<double>(d::pattern_count);
}
BENCHMARK(BM_registry_tree_search);

// The same search, then the call through the entry's sampler.
void BM_registry_tree_search_sampler_call(benchmark::State& state) {
    namespace d = velmora::detail;
    walk(state, tabulated_queries(), [](std::string_view n, int p) {
        return d::find_tree_entry<d::pattern_name_tree_depth>(d::pattern_name_tree, d::pattern_name_tree_entries, n)
            ->sampler(p);
    });
    state.counters["names"] = static_cast<double>(d::pattern_count);
}
BENCHMARK(BM_registry_tree_search_sampler_call);

void BM_registry_sorted_search(benchmark::State& state) {
    namespace d = velmora::detail;
    walk(state, tabulated_queries(), [](std::string_view n, int p) {
        return d::find_slot_sampler(registry_slots().data(), d::pattern_count, n)(p);
    });
    state.counters["names"] = static_cast<double>(d::pattern_count);
}
BENCHMARK(BM_registry_sorted_search);

// The lookups alone, without reading a row: the sum of the addresses found
// keeps them from being optimised away.
template <typename Find>
void walk_lookups(benchmark::State& state, const Queries& q, Find find) {
    std::size_t i = 0;
    std::uintptr_t acc = 0;
    for (auto _ : state) {
        acc += reinterpret_cast<std::uintptr_t>(find(q.names[i++ & (kQueries - 1)]));
    }
    benchmark::DoNotOptimize(acc);
    state.SetItemsProcessed(state.iterations());
}

void BM_registry_tree_lookup_only(benchmark::State& state) {
    namespace d = velmora::detail;
    walk_lookups(state, tabulated_queries(), [](std::string_view n) {
        return d::find_tree_entry<d::pattern_name_tree_depth>(d::pattern_name_tree, d::pattern_name_tree_entries, n);
    });
}
BENCHMARK(BM_registry_tree_lookup_only);

void BM_registry_hash_lookup_only(benchmark::State& state) {
    walk_lookups(state, tabulated_queries(), [](std::string_view n) { return hash_find(n); });
}
BENCHMARK(BM_registry_hash_lookup_only);

void BM_baseline_unordered_map_row_read_lookup_only(benchmark::State& state) {
    const TableMap& m = registry_table_map();
    walk_lookups(state, tabulated_queries(), [&m](std::string_view n) { return m.find(n)->second.rows; });
}
BENCHMARK(BM_baseline_unordered_map_row_read_lookup_only);

void BM_baseline_unordered_map_lookup_only(benchmark::State& state) {
    const SamplerMap& m = registry_map();
    walk_lookups(state, tabulated_queries(), [&m](std::string_view n) { return m.find(n)->second; });
}
BENCHMARK(BM_baseline_unordered_map_lookup_only);

// --- Direct samplers, procedural names, failure path, catalogue ------------

void BM_direct_sample_lfo_breathe(benchmark::State& state) {
    walk(state, tabulated_queries(), [](std::string_view, int p) { return velmora_initial::sample_lfo_breathe(p); });
}
BENCHMARK(BM_direct_sample_lfo_breathe);

void BM_sample_by_name_lfo_breathe(benchmark::State& state) {
    walk(state, tabulated_queries(), [](std::string_view, int p) { return velmora::sample("lfo_breathe", p); });
}
BENCHMARK(BM_sample_by_name_lfo_breathe);

void BM_direct_bounce(benchmark::State& state) {
    walk(state, tabulated_queries(), [](std::string_view, int p) { return velmora::bounce(p); });
}
BENCHMARK(BM_direct_bounce);

void BM_sample_by_name_bounce(benchmark::State& state) {
    walk(state, tabulated_queries(), [](std::string_view, int p) { return velmora::sample("bounce", p); });
}
BENCHMARK(BM_sample_by_name_bounce);

void BM_direct_helix(benchmark::State& state) {
    walk(state, tabulated_queries(), [](std::string_view, int p) { return velmora::helix(p); });
}
BENCHMARK(BM_direct_helix);

void BM_direct_five_stroke_roll(benchmark::State& state) {
    walk(state, tabulated_queries(), [](std::string_view, int p) { return velmora::five_stroke_roll(p); });
}
BENCHMARK(BM_direct_five_stroke_roll);

void BM_direct_clay_background(benchmark::State& state) {
    walk(state, tabulated_queries(), [](std::string_view, int p) { return velmora::clay_background(p); });
}
BENCHMARK(BM_direct_clay_background);

void BM_sample_unknown_name(benchmark::State& state) {
    walk(state, tabulated_queries(), [](std::string_view, int p) {
        try {
            return velmora::sample("no_such_pattern", p);
        } catch (const std::invalid_argument&) {
            return Offset3{0.0, 0.0, 0.0};
        }
    });
}
BENCHMARK(BM_sample_unknown_name);

void BM_catalogue(benchmark::State& state) {
    velmora::catalogue();  // built before the clock starts
    for (auto _ : state) {
        benchmark::DoNotOptimize(velmora::catalogue().data());
    }
    state.counters["entries"] = static_cast<double>(velmora::catalogue().size());
}
BENCHMARK(BM_catalogue);

void BM_catalogue_walk_periods(benchmark::State& state) {
    const auto& cat = velmora::catalogue();
    for (auto _ : state) {
        std::size_t rows = 0;
        for (const auto& e : velmora::catalogue()) rows += e.period_pips;
        benchmark::DoNotOptimize(rows);
    }
    state.counters["entries"] = static_cast<double>(cat.size());
}
BENCHMARK(BM_catalogue_walk_periods);

}  // namespace

BENCHMARK_MAIN();
