// Name dispatch: sample(name, pip) with arbitrary name bytes and pips against
// a linear scan of the catalogue. A listed name must give, bit for bit, what
// that pattern's own function gives (the procedural rudiment, or the
// registry entry's sampler), within [-1, 1], zero past its dimensions and the
// same one period later; any other name must fail with std::invalid_argument
// "Unknown dance rudiment: " followed by exactly the bytes passed.
#include "fuzz_support.hpp"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include <velmora/catalogue.hpp>
#include <velmora/patterns.hpp>
#include <velmora/rudiments.hpp>

#include "registry_table.hpp"

using namespace velmora_fuzz;

namespace {

using Rudiment = velmora::Offset3 (*)(int);
constexpr Rudiment kProcedural[] = {
    velmora::bounce, velmora::sway, velmora::circle, velmora::figure_eight, velmora::step_touch,
    velmora::box_step, velmora::helix, velmora::clay_background, velmora::single_stroke_roll,
    velmora::double_stroke_roll, velmora::multiple_bounce_roll, velmora::single_paradiddle,
    velmora::flam, velmora::drag, velmora::five_stroke_roll};
constexpr std::size_t kProceduralCount = sizeof kProcedural / sizeof kProcedural[0];

velmora::Offset3 reference(std::size_t k, int pip) {
    return k < kProceduralCount ? kProcedural[k](pip) : velmora::detail::pattern_registry[k - kProceduralCount].sampler(pip);
}

bool in_range(double v) { return v >= -1.0 && v <= 1.0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const int pip = consume_pip(in);
    const std::string name = in.ConsumeRemainingBytesAsString();

    const auto& cat = velmora::catalogue();
    check(cat.size() == kProceduralCount + velmora::detail::pattern_count, "catalogue size");
    std::size_t found = cat.size();
    for (std::size_t k = 0; k < cat.size(); ++k) {
        if (cat[k].name == name) {
            found = k;
            break;
        }
    }

    static const velmora::PatternLibrary empty_library{std::vector<velmora::SampledPattern>{}};
    try {
        const velmora::Offset3 got = velmora::sample(name, pip);
        check(found < cat.size(), "sample accepted a name that the catalogue does not list", name);
        check(same_bits(got, reference(found, pip)), "sample differs from the pattern's own function", name);
        check(in_range(got.x) && in_range(got.y) && in_range(got.z), "sample outside [-1, 1]", name);
        const int dims = cat[found].dimensions;
        check(dims >= 1 && dims <= 3, "dimensions out of 1..3", name);
        check((dims >= 2 || got.y == 0.0) && (dims >= 3 || got.z == 0.0), "axis past dimensions moves", name);
        const int period = cat[found].period_pips;
        check(same_bits(got, velmora::sample(name, velmora::wrap_pip(pip, period))), "not periodic", name);
        check(same_bits(got, empty_library.sample(name, pip)), "empty library differs from sample", name);
    } catch (const std::invalid_argument& e) {
        check(found == cat.size(), "sample refused a listed name", name);
        check(message_is(e, "Unknown dance rudiment: " + name), "wrong unknown-name message", e.what());
        try {
            empty_library.sample(name, pip);
            fail("empty library accepted an unknown name", name);
        } catch (const std::invalid_argument& e2) {
            check(message_is(e2, "Unknown dance rudiment: " + name), "wrong library unknown-name message");
        }
    }
    return 0;
}
