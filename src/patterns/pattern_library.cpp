// A validated set of caller patterns layered over the built-in catalogue.
#include <velmora/catalogue.hpp>
#include <velmora/patterns.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <utility>

namespace velmora {
namespace {

constexpr std::size_t max_library_patterns = 1024;
constexpr std::uint64_t max_library_samples = 1048576;

const RudimentInfo* find_builtin(const std::vector<RudimentInfo>& builtins, std::string_view name) noexcept {
    for (const RudimentInfo& e : builtins) {
        if (e.name == name) {
            return &e;
        }
    }
    return nullptr;
}

// True when the pattern has the built-in's description and period and, at
// every pip of the period, exactly its values.
bool is_exact_copy(const SampledPattern& p, const RudimentInfo& builtin) {
    if (p.description() != builtin.description || p.period_pips() != builtin.period_pips) {
        return false;
    }
    const int period = p.period_pips();
    for (int i = 0; i < period; ++i) {
        const Offset3 a = p.sample(i);
        const Offset3 b = velmora::sample(builtin.name, i);
        if (!(a.x == b.x) || !(a.y == b.y) || !(a.z == b.z)) {
            return false;
        }
    }
    return true;
}

}  // namespace

PatternLibrary::PatternLibrary(std::vector<SampledPattern> patterns) {
    if (patterns.size() > max_library_patterns) {
        throw std::invalid_argument("Too many patterns");
    }
    const std::vector<RudimentInfo>& builtins = velmora::catalogue();

    // The names are viewed in place: nothing moves out of the argument until
    // every pattern has been checked, so the views stay valid.
    std::unordered_set<std::string_view> seen;
    seen.reserve(patterns.size());
    std::vector<bool> keep(patterns.size(), false);
    std::size_t kept = 0;
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        const SampledPattern& p = patterns[i];
        if (p.period_pips() == 0) {
            throw std::invalid_argument("Empty/moved-from pattern");
        }
        const std::string_view name = p.name();
        // Inserted before the built-in comparison: a dropped copy still
        // claims its name.
        if (!seen.insert(name).second) {
            throw std::invalid_argument(std::string("Duplicate pattern name: ").append(name));
        }
        total += static_cast<std::uint64_t>(p.period_pips());
        if (total > max_library_samples) {
            throw std::invalid_argument("Pattern pack is too large");
        }
        if (const RudimentInfo* builtin = find_builtin(builtins, name)) {
            if (!is_exact_copy(p, *builtin)) {
                throw std::invalid_argument(std::string("Cannot override default pattern: ").append(name));
            }
            continue;  // dropped: the built-in keeps answering for the name
        }
        keep[i] = true;
        ++kept;
    }

    patterns_.reserve(kept);
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        if (keep[i]) {
            patterns_.push_back(std::move(patterns[i]));
        }
    }
}

Offset3 PatternLibrary::sample(std::string_view name, int pip) const {
    for (const SampledPattern& p : patterns_) {
        if (p.name() == name) {
            return p.sample(pip);
        }
    }
    return velmora::sample(name, pip);
}

std::vector<RudimentInfo> PatternLibrary::catalogue() const {
    const std::vector<RudimentInfo>& builtins = velmora::catalogue();
    std::vector<RudimentInfo> out;
    out.reserve(builtins.size() + patterns_.size());
    out.insert(out.end(), builtins.begin(), builtins.end());
    for (const SampledPattern& p : patterns_) {
        out.push_back(p.info());
    }
    return out;
}

}  // namespace velmora
