// A caller-defined looping pattern of one stored sample per pip.
#include <velmora/patterns.hpp>

#include <cfloat>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "patterns/identifier.hpp"

namespace velmora {
namespace {

constexpr std::size_t max_pattern_samples = 65535;

// Finite (magnitude at most the largest double, which NaN fails) and in [-1, 1].
bool valid_coordinate(double v) noexcept {
    if (!(std::fabs(v) <= DBL_MAX)) {
        return false;
    }
    return !(v < -1.0) && !(v > 1.0);
}

}  // namespace

SampledPattern::SampledPattern(std::string name, std::string description, std::vector<Offset3> samples)
    : name_(std::move(name)),
      description_(std::move(description)),
      samples_(std::move(samples)),
      dimensions_(1) {
    if (!detail::is_identifier(name_)) {
        throw std::invalid_argument("Invalid pattern name");
    }
    if (samples_.empty() || samples_.size() > max_pattern_samples) {
        throw std::invalid_argument("A pattern requires 1..65535 samples (one per pip)");
    }
    for (const Offset3& s : samples_) {
        if (!valid_coordinate(s.x) || !valid_coordinate(s.y) || !valid_coordinate(s.z)) {
            throw std::invalid_argument("Pattern samples must be finite and within [-1, 1]");
        }
        // The x axis is never counted; negative zero compares equal to zero.
        if (s.z != 0.0) {
            dimensions_ = 3;
        } else if (s.y != 0.0 && dimensions_ != 3) {
            dimensions_ = 2;
        }
    }
}

RudimentInfo SampledPattern::info() const noexcept {
    return RudimentInfo{name_, description_, static_cast<std::uint16_t>(samples_.size()), dimensions_};
}

Offset3 SampledPattern::sample(int pip) const {
    if (samples_.empty()) {
        throw std::logic_error("Cannot sample a moved-from pattern");
    }
    const int period = static_cast<int>(samples_.size());
    return samples_[static_cast<std::size_t>(wrap_pip(pip, period))];
}

}  // namespace velmora
