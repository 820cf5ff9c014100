// A non-looping multi-axis recording indexed by pip.
#include "patterns/sampled_recording.hpp"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "patterns/identifier.hpp"

namespace velmora {
namespace {

// The constructor checks everything once and flattens the rows into one row-major block, so later
// reads only have to check the pip. A read subtracts the start pip to get a row number and copies
// out that row's slice of the block. The number of rows is not stored but derived from the block's
// size and the axis count, which therefore must stay in step. Pips are neither wrapped nor
// clamped.
constexpr std::size_t max_recording_values = 8388608;
constexpr std::int64_t max_pip = std::numeric_limits<std::int32_t>::max();

}  // namespace

SampledRecording::SampledRecording(std::string name, std::vector<std::string> dimensions,
                                   const std::vector<std::vector<double>>& samples, double bpm,
                                   double beat_zero_seconds, std::int32_t start_pip)
    : name_(std::move(name)),
      dimensions_(std::move(dimensions)),
      bpm_(bpm),
      beat_zero_seconds_(beat_zero_seconds),
      start_pip_(start_pip) {
    if (!detail::is_identifier(name_)) {
        throw std::invalid_argument("Invalid identifier");
    }
    // 60 / bpm overflows for a positive bpm below about 3.34e-307.
    if (!std::isfinite(bpm_) || !(bpm_ > 0.0) || !std::isfinite(60.0 / bpm_) ||
        !std::isfinite(beat_zero_seconds_)) {
        throw std::invalid_argument("A finite positive BPM and beat origin are required");
    }
    const std::size_t axes = dimensions_.size();
    const std::size_t rows = samples.size();
    // Testing axes first keeps the division defined, and dividing the limit avoids a product rows
    // * axes that could overflow: with 3 axes at most 8388608 / 3 = 2796202 rows pass. The end pip
    // is summed in 64 bits and may equal max_pip, so the last readable pip is at most 2147483646.
    if (axes == 0 || rows == 0 || rows > max_recording_values / axes ||
        static_cast<std::int64_t>(start_pip_) + static_cast<std::int64_t>(rows) > max_pip) {
        throw std::invalid_argument("Empty recording or recording resource limit exceeded");
    }
    {
        std::unordered_set<std::string_view> seen;
        seen.reserve(axes);
        for (const std::string& axis : dimensions_) {
            if (!detail::is_identifier(axis)) {
                throw std::invalid_argument("Invalid identifier");
            }
            // The set holds views into dimensions_, which must not change while it lives.
            if (!seen.insert(axis).second) {
                throw std::invalid_argument("Duplicate axis");
            }
        }
    }
    samples_.reserve(rows * axes);
    for (const std::vector<double>& row : samples) {
        if (row.size() != axes) {
            throw std::invalid_argument("Ragged recording");
        }
        for (const double v : row) {
            if (!std::isfinite(v) || !(std::fabs(v) <= 1.0)) {
                throw std::invalid_argument("Invalid sample");
            }
            samples_.push_back(v);
        }
    }
}

std::uint64_t SampledRecording::sample_count() const noexcept {
    if (dimensions_.empty()) {
        return 0;
    }
    return samples_.size() / dimensions_.size();
}

std::vector<double> SampledRecording::sample(int pip) const {
    if (pip < start_pip_) {
        throw std::out_of_range("Pip outside non-looping recording");
    }
    // Widening before subtracting matters: pip 2147483647 with start -2147483648 gives 4294967295,
    // too large for an int. The check above keeps the difference from being negative before it
    // becomes unsigned.
    const std::uint64_t r = static_cast<std::uint64_t>(static_cast<std::int64_t>(pip) - start_pip_);
    if (r >= sample_count()) {
        throw std::out_of_range("Pip outside non-looping recording");
    }
    const std::size_t axes = dimensions_.size();
    // With start pip -2 and 3 axes, pip 0 is row 2 and takes values 6 to 8.
    const auto first = samples_.begin() + static_cast<std::ptrdiff_t>(r * axes);
    return std::vector<double>(first, first + static_cast<std::ptrdiff_t>(axes));
}

}  // namespace velmora
