// PatternLibrary built from arbitrary bytes: own patterns over a small pool
// of names (so that names repeat), exact and near copies of built-ins, own
// content under built-in names, moved-from patterns, and counts at the
// pattern and sample limits. A reference model runs the documented checks in
// order and predicts either the refusal message or the library's contents; an
// accepted library must list the built-in catalogue then its own patterns in
// order, answer its own names from their rows (wrapped), built-in names as
// the built-in dispatch does, and unknown names with its refusal.
#include "fuzz_support.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <velmora/catalogue.hpp>
#include <velmora/patterns.hpp>

using namespace velmora_fuzz;
using velmora::Offset3;

namespace {

struct Given {
    std::string name;
    std::string description;
    std::vector<Offset3> rows;  // empty: moved from
};

// A built-in value, read without the name dispatch under test where the
// catalogue position tells which function answers.
Offset3 builtin_row(const velmora::RudimentInfo& e, int pip) { return velmora::sample(e.name, pip); }

const velmora::RudimentInfo* find_builtin(std::string_view name) {
    for (const auto& e : velmora::catalogue()) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

bool equals_builtin(const Given& g, const velmora::RudimentInfo& e) {
    if (g.description != e.description || g.rows.size() != e.period_pips) return false;
    for (std::size_t i = 0; i < g.rows.size(); ++i) {
        const Offset3 b = builtin_row(e, static_cast<int>(i));
        if (!(g.rows[i].x == b.x && g.rows[i].y == b.y && g.rows[i].z == b.z)) return false;
    }
    return true;
}

struct Outcome {
    std::optional<std::string> refusal;
    std::vector<std::size_t> kept;  // positions in the given list
};

Outcome reference(const std::vector<Given>& given) {
    Outcome out;
    if (given.size() > 1024) {
        out.refusal = "Too many patterns";
        return out;
    }
    std::set<std::string> seen;
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < given.size(); ++i) {
        const Given& g = given[i];
        if (g.rows.empty()) {
            out.refusal = "Empty/moved-from pattern";
            return out;
        }
        if (!seen.insert(g.name).second) {
            out.refusal = "Duplicate pattern name: " + g.name;
            return out;
        }
        total += g.rows.size();
        if (total > 1048576) {
            out.refusal = "Pattern pack is too large";
            return out;
        }
        if (const velmora::RudimentInfo* e = find_builtin(g.name)) {
            if (!equals_builtin(g, *e)) {
                out.refusal = "Cannot override default pattern: " + g.name;
                return out;
            }
            continue;
        }
        out.kept.push_back(i);
    }
    return out;
}

std::vector<Offset3> copy_rows(const velmora::RudimentInfo& e) {
    std::vector<Offset3> rows;
    for (int i = 0; i < e.period_pips; ++i) rows.push_back(builtin_row(e, i));
    return rows;
}

Given consume_given(FuzzedDataProvider& in) {
    static const char* const own_names[] = {"own_a", "own_b", "own_c", "x", "own_a_long_name_0123456789"};
    const auto& cat = velmora::catalogue();
    const velmora::RudimentInfo& builtin = cat[in.ConsumeIntegralInRange<std::size_t>(0, cat.size() - 1)];
    Given g;
    switch (in.ConsumeIntegralInRange<int>(0, 15)) {
        case 15:  // exact copy of a built-in
            g = {std::string(builtin.name), std::string(builtin.description), copy_rows(builtin)};
            break;
        case 14: {  // a copy changed in one value, the description or the period
            g = {std::string(builtin.name), std::string(builtin.description), copy_rows(builtin)};
            switch (in.ConsumeIntegralInRange<int>(0, 3)) {
                case 0: {
                    Offset3& r = g.rows[in.ConsumeIntegralInRange<std::size_t>(0, g.rows.size() - 1)];
                    double& v = in.ConsumeBool() ? r.x : (in.ConsumeBool() ? r.y : r.z);
                    v = v == 0.5 ? 0.25 : 0.5;
                    break;
                }
                case 1: g.description += in.ConsumeBool() ? " " : "x"; break;
                case 2: g.rows.push_back(g.rows.front()); break;
                default: g.rows.pop_back(); break;
            }
            break;
        }
        case 13:  // own content under a built-in name
            g = {std::string(builtin.name), in.ConsumeRandomLengthString(16),
                 std::vector<Offset3>(in.ConsumeIntegralInRange<std::size_t>(1, 300), Offset3{0.0, 0.0, 0.0})};
            break;
        case 12:  // moved from
            g = {"own_moved", "", {}};
            break;
        case 11:  // large: pushes the sample total towards its limit
            g = {own_names[in.ConsumeIntegralInRange<std::size_t>(0, 4)] + std::to_string(in.ConsumeIntegral<std::uint8_t>()),
                 "Big", std::vector<Offset3>(65535 - in.ConsumeIntegralInRange<std::size_t>(0, 2), Offset3{0.1, 0.0, -0.1})};
            break;
        default: {  // small own pattern over a small pool of names
            g.name = own_names[in.ConsumeIntegralInRange<std::size_t>(0, 4)];
            g.description = in.ConsumeRandomLengthString(16);
            const std::size_t n = in.ConsumeIntegralInRange<std::size_t>(1, 16);
            for (std::size_t i = 0; i < n; ++i) {
                g.rows.push_back({in.ConsumeProbability<double>(), -in.ConsumeProbability<double>(),
                                  in.ConsumeBool() ? 0.0 : in.ConsumeProbability<double>()});
            }
            break;
        }
    }
    return g;
}

velmora::SampledPattern make_pattern(const Given& g) {
    if (!g.rows.empty()) return velmora::SampledPattern(g.name, g.description, g.rows);
    velmora::SampledPattern p(g.name, g.description, {Offset3{0.0, 0.0, 0.0}});
    velmora::SampledPattern taken = std::move(p);
    (void)taken;
    return p;  // moved from
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    std::vector<Given> given;
    // Exhausted input reads as zeros, so the slow shapes sit at the top.
    const int shape = in.ConsumeIntegralInRange<int>(0, 31);
    if (shape == 31) {
        // At the pattern-count limit: 1024 or 1025 one-row patterns, some
        // possibly repeated or moved from.
        const std::size_t n = 1024 + in.ConsumeIntegralInRange<std::size_t>(0, 1);
        for (std::size_t i = 0; i < n; ++i) given.push_back({"p" + std::to_string(i), "", {Offset3{0.5, 0.0, 0.0}}});
        while (in.remaining_bytes() > 0) {
            Given& g = given[in.ConsumeIntegralInRange<std::size_t>(0, n - 1)];
            if (in.ConsumeBool()) g.rows.clear();
            else g.name = "p0";
        }
    } else if (shape == 30) {
        // At the sample-total limit: 15 or 16 patterns of 65535 rows, the
        // last maybe one short (16 x 65535 = 1,048,560), then one to three
        // more that may cross 1,048,576. Few input bytes reach it, since the
        // harness itself gives the fuzzer no coverage to climb towards it.
        const std::size_t n = in.ConsumeIntegralInRange<std::size_t>(15, 16);
        const std::size_t short_by = in.ConsumeIntegralInRange<std::size_t>(0, 1);
        for (std::size_t i = 0; i < n; ++i) {
            given.push_back({"big_" + std::to_string(i), "Big",
                             std::vector<Offset3>(65535 - (i + 1 == n ? short_by : 0), Offset3{0.25, 0.0, 0.0})});
        }
        const std::size_t more = 1 + in.ConsumeIntegralInRange<std::size_t>(0, 2);
        for (std::size_t i = 0; i < more; ++i) given.push_back(consume_given(in));
    } else {
        const std::size_t n = in.ConsumeIntegralInRange<std::size_t>(0, shape == 29 ? 18 : 6);
        for (std::size_t i = 0; i < n && in.remaining_bytes() > 0; ++i) given.push_back(consume_given(in));
    }
    const int pip = consume_pip(in);

    std::vector<velmora::SampledPattern> patterns;
    patterns.reserve(given.size());
    for (const Given& g : given) patterns.push_back(make_pattern(g));

    const Outcome want = reference(given);
    std::optional<velmora::PatternLibrary> lib;
    try {
        lib.emplace(std::move(patterns));
    } catch (const std::invalid_argument& e) {
        check(want.refusal.has_value(), "valid library refused", e.what());
        check(message_is(e, *want.refusal), "wrong refusal message", e.what());
        return 0;
    }
    check(!want.refusal.has_value(), "invalid library accepted", want.refusal ? *want.refusal : std::string());

    const auto& builtins = velmora::catalogue();
    const std::vector<velmora::RudimentInfo> cat = lib->catalogue();
    check(cat.size() == builtins.size() + want.kept.size(), "library catalogue size");
    for (std::size_t k = 0; k < builtins.size(); ++k) {
        check(cat[k].name == builtins[k].name && cat[k].description == builtins[k].description &&
                  cat[k].period_pips == builtins[k].period_pips && cat[k].dimensions == builtins[k].dimensions,
              "library catalogue changes a built-in entry", builtins[k].name);
    }
    for (std::size_t j = 0; j < want.kept.size(); ++j) {
        const Given& g = given[want.kept[j]];
        const velmora::RudimentInfo& e = cat[builtins.size() + j];
        check(e.name == g.name && e.description == g.description && e.period_pips == g.rows.size(),
              "library entry differs from its pattern", g.name);
        const int period = static_cast<int>(g.rows.size());
        const long long r = ((static_cast<long long>(pip) % period) + period) % period;
        check(same_bits(lib->sample(g.name, pip), g.rows[static_cast<std::size_t>(r)]), "own pattern sample", g.name);
    }
    for (const Given& g : given) {
        if (find_builtin(g.name) != nullptr) {
            check(same_bits(lib->sample(g.name, pip), velmora::sample(g.name, pip)), "built-in answer changed", g.name);
        }
    }
    try {
        lib->sample("own_unknown", pip);
        fail("library answered an unknown name");
    } catch (const std::invalid_argument& e) {
        check(message_is(e, "Unknown dance rudiment: own_unknown"), "wrong unknown-name message", e.what());
    }
    return 0;
}
