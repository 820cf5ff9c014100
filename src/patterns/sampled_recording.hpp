// A non-looping recording of named axes, one row per pip from a start pip.
// Internal to the library: it is reached only through the Python module.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

class SampledRecording {
public:
    // Takes ownership of the name and the axis names and copies the rows into
    // one row-major block. Throws std::invalid_argument, checking in order:
    // "Invalid identifier" (name), "A finite positive BPM and beat origin are
    // required", "Empty recording or recording resource limit exceeded",
    // "Invalid identifier" / "Duplicate axis" (axis names), then row by row
    // "Ragged recording" and "Invalid sample".
    SampledRecording(std::string name, std::vector<std::string> dimensions,
                     const std::vector<std::vector<double>>& samples, double bpm,
                     double beat_zero_seconds, std::int32_t start_pip);

    const std::string& name() const noexcept { return name_; }
    const std::vector<std::string>& dimensions() const noexcept { return dimensions_; }
    double bpm() const noexcept { return bpm_; }
    double beat_zero_seconds() const noexcept { return beat_zero_seconds_; }
    std::int32_t start_pip() const noexcept { return start_pip_; }

    // Rows in the recording: 0 when there are no axes (a moved-from recording).
    std::uint64_t sample_count() const noexcept;

    // The row of pip, one value per axis in axis order. Throws
    // std::out_of_range "Pip outside non-looping recording" for a pip before
    // start_pip or at or after start_pip + sample_count().
    std::vector<double> sample(int pip) const;

private:
    std::string name_;
    std::vector<std::string> dimensions_;
    std::vector<double> samples_;
    double bpm_;
    double beat_zero_seconds_;
    std::int32_t start_pip_;
};

}  // namespace velmora
