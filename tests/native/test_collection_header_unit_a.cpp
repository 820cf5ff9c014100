// With test_collection_header_unit_b.cpp: two translation units that include
// the same collection header must see one table, not two copies.
#include <velmora/collections/initial.hpp>

const velmora::Offset3* lfo_breathe_table_seen_by_unit_a() { return velmora_initial::table_lfo_breathe; }
velmora::Offset3 (*lfo_breathe_sampler_seen_by_unit_a())(int) { return &velmora_initial::sample_lfo_breathe; }
