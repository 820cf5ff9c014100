/*
 * Compares the addresses of a table and sampler defined in a header as seen from this unit, from
 * its partner unit and from the library's registry, then checks that direct calls and dispatch by
 * name return the same bytes. Internal linkage in the header would give each unit its own copy and
 * break the address checks.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

#include <velmora/catalogue.hpp>
#include <velmora/collections/initial.hpp>

#include "registry_table.hpp"

const velmora::Offset3* lfo_breathe_table_seen_by_unit_a();
velmora::Offset3 (*lfo_breathe_sampler_seen_by_unit_a())(int);

namespace {

TEST(CollectionHeader, OneTableAndOneSamplerPerProgram) {
    EXPECT_EQ(lfo_breathe_table_seen_by_unit_a(), velmora_initial::table_lfo_breathe);
    EXPECT_EQ(lfo_breathe_sampler_seen_by_unit_a(), &velmora_initial::sample_lfo_breathe);
    // The registry, compiled into the library, points at the same sampler.
    const auto& first = velmora::detail::pattern_registry[0];
    EXPECT_EQ(first.info.name, "lfo_breathe");
    EXPECT_EQ(first.sampler, &velmora_initial::sample_lfo_breathe);
}

TEST(CollectionHeader, DirectSamplerMatchesTheDispatch) {
    static_assert(std::size(velmora_initial::table_lfo_breathe) == 256, "one row per pip of the period");
    // Covers four periods of 256 pips, two of them below zero.
    for (int p = -512; p < 512; ++p) {
        const velmora::Offset3 direct = velmora_initial::sample_lfo_breathe(p);
        const velmora::Offset3 named = velmora::sample("lfo_breathe", p);
        EXPECT_EQ(std::memcmp(&direct, &named, sizeof direct), 0) << p;
    }
    EXPECT_EQ(velmora_initial::sample_lfo_breathe(1).x, 0.019632982818);
    EXPECT_EQ(velmora_initial::sample_lfo_breathe(-1).x, velmora_initial::table_lfo_breathe[255].x);
}

}  // namespace
