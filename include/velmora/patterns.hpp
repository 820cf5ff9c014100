// Caller-defined looping patterns and libraries of them layered over the
// built-in catalogue.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <velmora/export.hpp>
#include <velmora/time.hpp>

namespace velmora {

// A looping pattern given as one Offset3 per pip of its period. Validated once
// in the constructor and never changed afterwards.
class SampledPattern {
public:
    // Takes ownership of all three arguments, then validates them. Throws
    // std::invalid_argument "Invalid pattern name" (name not 1..128 bytes of
    // a-z, 0-9, _ starting with a-z), "A pattern requires 1..65535 samples
    // (one per pip)" or "Pattern samples must be finite and within [-1, 1]",
    // checked in that order.
    VELMORA_API SampledPattern(std::string name, std::string description, std::vector<Offset3> samples);

    // Views into this pattern's own strings; period_pips is the sample count
    // (0 once moved from).
    VELMORA_API RudimentInfo info() const noexcept;

    // The stored sample at wrap_pip(pip, period). Throws std::logic_error
    // "Cannot sample a moved-from pattern" when there are no samples.
    VELMORA_API Offset3 sample(int pip) const;

    const std::string& name() const noexcept { return name_; }
    const std::string& description() const noexcept { return description_; }
    int period_pips() const noexcept { return static_cast<int>(samples_.size()); }

private:
    std::string name_;
    std::string description_;
    std::vector<Offset3> samples_;
    std::uint8_t dimensions_;
};

// A validated set of caller patterns answering sample and catalogue like the
// built-in dispatch, with the caller's patterns added. A built-in name can be
// given only as an exact copy of the built-in, which is then dropped.
class PatternLibrary {
public:
    // Throws std::invalid_argument "Too many patterns", "Empty/moved-from
    // pattern", "Duplicate pattern name: <name>", "Pattern pack is too large"
    // or "Cannot override default pattern: <name>".
    VELMORA_API explicit PatternLibrary(std::vector<SampledPattern> patterns);

    // The library's pattern of that name, otherwise the built-in sample(name,
    // pip), which reports an unknown name.
    VELMORA_API Offset3 sample(std::string_view name, int pip) const;

    // The built-in catalogue followed by info() of each library pattern. The
    // library entries' views are valid while the library lives.
    VELMORA_API std::vector<RudimentInfo> catalogue() const;

private:
    std::vector<SampledPattern> patterns_;
};

}  // namespace velmora
