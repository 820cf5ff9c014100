// The built-in catalogue and the name dispatch over procedural and tabulated patterns.
#include <velmora/catalogue.hpp>
#include <velmora/rudiments.hpp>

#include <iterator>
#include <stdexcept>
#include <string>

#include "name_search.hpp"
#include "registry.hpp"
#include "registry_table.hpp"

namespace velmora {
namespace {

using detail::PatternSampler;
using detail::RegistryEntry;

constexpr RegistryEntry kProcedural[] = {
    {{"bounce", "One-beat vertical bounce", 64, 1}, &bounce},
    {{"sway", "Two-beat side-to-side sway", 128, 1}, &sway},
    {{"circle", "One-beat circular orbit", 64, 2}, &circle},
    {{"figure_eight", "Two-beat figure eight", 128, 2}, &figure_eight},
    {{"step_touch", "Two-beat side step with a small lift", 128, 2}, &step_touch},
    {{"box_step", "Four-beat softened square path", 256, 2}, &box_step},
    {{"helix", "Four-beat double-turn helix", 256, 3}, &helix},
    {{"clay_background", "Clay/Stars four-beat accented background drift", 256, 2}, &clay_background},
    {{"single_stroke_roll", "Alternating R/L strokes with smooth attack and decay", 64, 2}, &single_stroke_roll},
    {{"double_stroke_roll", "RRLL strokes with a softer second motion", 64, 2}, &double_stroke_roll},
    {{"multiple_bounce_roll", "Decaying same-hand bounce clusters", 64, 2}, &multiple_bounce_roll},
    {{"single_paradiddle", "RLRR LRLL with accented lead strokes", 128, 2}, &single_paradiddle},
    {{"flam", "Grace motion flowing into an opposite-hand primary motion", 64, 2}, &flam},
    {{"drag", "Two grace motions flowing into an opposite-hand primary motion", 64, 2}, &drag},
    {{"five_stroke_roll", "Two diddles resolving to an accented fifth motion", 128, 2}, &five_stroke_roll},
};

std::vector<RudimentInfo> build_catalogue() {
    std::vector<RudimentInfo> entries;
    entries.reserve(std::size(kProcedural) + detail::pattern_count);
    for (const RegistryEntry& e : kProcedural) {
        entries.push_back(e.info);
    }
    for (const RegistryEntry& e : detail::pattern_registry) {
        entries.push_back(e.info);
    }
    return entries;
}

// Candidates are picked by length, then compared as whole words.
PatternSampler find_procedural(std::string_view name) noexcept {
    switch (name.size()) {
        case 4:
            if (name == "sway") return &sway;
            if (name == "flam") return &flam;
            if (name == "drag") return &drag;
            return nullptr;
        case 5:
            return name == "helix" ? &helix : nullptr;
        case 6:
            if (name == "bounce") return &bounce;
            if (name == "circle") return &circle;
            return nullptr;
        case 8:
            return name == "box_step" ? &box_step : nullptr;
        case 10:
            return name == "step_touch" ? &step_touch : nullptr;
        case 12:
            return name == "figure_eight" ? &figure_eight : nullptr;
        case 15:
            return name == "clay_background" ? &clay_background : nullptr;
        case 16:
            return name == "five_stroke_roll" ? &five_stroke_roll : nullptr;
        case 17:
            return name == "single_paradiddle" ? &single_paradiddle : nullptr;
        case 18:
            if (name == "single_stroke_roll") return &single_stroke_roll;
            if (name == "double_stroke_roll") return &double_stroke_roll;
            return nullptr;
        case 20:
            return name == "multiple_bounce_roll" ? &multiple_bounce_roll : nullptr;
        default:
            return nullptr;
    }
}

// The entry of the tabulated name equal to the query, or null: one slot of
// the perfect hash of the names, then one check of its words and length.
const detail::NameHashEntry* find_tabulated(const detail::NameKey& key) noexcept {
    namespace d = detail;
    return d::find_hash_entry(d::pattern_name_hash_slots, d::pattern_name_hash_displacements,
                              d::pattern_name_hash_seed, d::pattern_name_hash_bucket_bits,
                              d::pattern_name_hash_slot_bits, key);
}

}  // namespace

const std::vector<RudimentInfo>& catalogue() {
    static const std::vector<RudimentInfo> entries = build_catalogue();
    return entries;
}

Offset3 sample(std::string_view name, int pip) {
    // The key of the lookup is loaded first: its loads and multiplications
    // then overlap with the jump on the length, which varies from name to
    // name and is often mispredicted.
    const detail::NameKey key = detail::make_name_key(name);
    if (const PatternSampler s = find_procedural(name)) {
        return s(pip);
    }
    // The entry's sampler returns the row of its table at the wrapped pip;
    // the row is read here from the entry instead, without the indirect call,
    // whose target the processor cannot predict when names vary from call to
    // call.
    if (const detail::NameHashEntry* e = find_tabulated(key)) {
        return e->rows[wrap_pip(pip, static_cast<int>(e->period))];
    }
    throw std::invalid_argument(std::string("Unknown dance rudiment: ").append(name));
}

}  // namespace velmora
