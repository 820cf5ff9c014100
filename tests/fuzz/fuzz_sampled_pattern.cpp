// SampledPattern built from arbitrary bytes. A reference validator decides,
// with the checks in their documented order, whether the input is accepted
// and which message a refusal carries; an accepted pattern must then hold
// its name, description and samples unchanged, report the dimensions the
// samples imply, sample every pip as the stored row at the wrapped pip, copy
// equal, and refuse sampling once moved from.
#include "fuzz_support.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <velmora/patterns.hpp>

using namespace velmora_fuzz;
using velmora::Offset3;

namespace {

bool valid_coordinate(double v) { return std::isfinite(v) && v >= -1.0 && v <= 1.0; }

// The message of the first failing check, or nothing when the input is valid.
std::optional<std::string> reference_refusal(const std::string& name, const std::vector<Offset3>& rows) {
    if (!reference_identifier(name)) return "Invalid pattern name";
    if (rows.empty() || rows.size() > 65535) return "A pattern requires 1..65535 samples (one per pip)";
    for (const Offset3& r : rows) {
        if (!valid_coordinate(r.x) || !valid_coordinate(r.y) || !valid_coordinate(r.z)) {
            return "Pattern samples must be finite and within [-1, 1]";
        }
    }
    return std::nullopt;
}

int reference_dimensions(const std::vector<Offset3>& rows) {
    bool y = false, z = false;
    for (const Offset3& r : rows) {
        y = y || r.y != 0.0;
        z = z || r.z != 0.0;
    }
    return z ? 3 : y ? 2 : 1;
}

void check_pattern(const velmora::SampledPattern& p, const std::string& name, const std::string& description,
                   const std::vector<Offset3>& rows, const std::vector<int>& pips) {
    const velmora::RudimentInfo info = p.info();
    check(info.name == name && p.name() == name, "name changed", name);
    check(info.description == description && p.description() == description, "description changed", name);
    check(info.period_pips == rows.size() && p.period_pips() == static_cast<int>(rows.size()), "period", name);
    check(info.dimensions == reference_dimensions(rows), "dimensions", name);
    check(info.name.data() == p.name().data() && info.description.data() == p.description().data(),
          "info does not view the pattern's own strings", name);
    const int period = static_cast<int>(rows.size());
    for (const int pip : pips) {
        // Floored remainder, computed in 64 bits.
        const long long r = ((static_cast<long long>(pip) % period) + period) % period;
        check(same_bits(p.sample(pip), rows[static_cast<std::size_t>(r)]), "sample is not the wrapped row", name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string name = consume_name(in);
    const std::string description = in.ConsumeRandomLengthString(64);

    // A few distinct rows, repeated to the chosen count; the count is small or,
    // rarely (it is slow), at the 65535 limit.
    std::size_t count = 0;
    // Exhausted input reads as zeros, so the slow case sits at the top.
    switch (in.ConsumeIntegralInRange<int>(0, 63)) {
        case 63: count = 65534 + in.ConsumeIntegralInRange<std::size_t>(0, 2); break;
        case 62: count = 0; break;
        default: count = in.ConsumeIntegralInRange<std::size_t>(1, 80); break;
    }
    std::vector<Offset3> distinct(in.ConsumeIntegralInRange<std::size_t>(1, 8));
    for (Offset3& r : distinct) r = {consume_coordinate(in), consume_coordinate(in), consume_coordinate(in)};
    std::vector<Offset3> rows;
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) rows.push_back(distinct[i % distinct.size()]);
    std::vector<int> pips = {0, -1, static_cast<int>(count), -static_cast<int>(count) - 1,
                             std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    while (in.remaining_bytes() > 0 && pips.size() < 32) pips.push_back(consume_pip(in));

    const std::optional<std::string> refusal = reference_refusal(name, rows);
    std::optional<velmora::SampledPattern> p;
    try {
        p.emplace(name, description, rows);
    } catch (const std::invalid_argument& e) {
        check(refusal.has_value(), "valid input refused", e.what());
        check(message_is(e, *refusal), "wrong refusal message", e.what());
        return 0;
    }
    check(!refusal.has_value(), "invalid input accepted", refusal ? *refusal : std::string());
    check_pattern(*p, name, description, rows, pips);

    const velmora::SampledPattern copy = *p;
    check_pattern(copy, name, description, rows, pips);
    velmora::SampledPattern moved = std::move(*p);
    check_pattern(moved, name, description, rows, pips);
    check(p->info().period_pips == 0 && p->period_pips() == 0, "moved-from pattern keeps a period");
    try {
        p->sample(pips.back());
        fail("moved-from pattern sampled");
    } catch (const std::logic_error& e) {
        check(dynamic_cast<const std::invalid_argument*>(&e) == nullptr, "moved-from refusal is invalid_argument");
        check(message_is(e, "Cannot sample a moved-from pattern"), "wrong moved-from message", e.what());
    }
    return 0;
}
