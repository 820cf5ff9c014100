// Time base and result types shared by every pattern.
#pragma once

#include <cstdint>
#include <string_view>

namespace velmora {

// One beat is 64 pips; a bar of four beats is 256 pips.
inline constexpr int PIPS_PER_BEAT = 64;

// Offset returned by every sampler: x, y, z, each in [-1, 1] for looping patterns.
struct Offset3 {
    double x;
    double y;
    double z;
};

// One catalogue entry. The views are not owning: for built-in patterns they
// point into static storage, for caller patterns into the pattern object.
struct RudimentInfo {
    std::string_view name;
    std::string_view description;
    std::uint16_t period_pips;
    std::uint8_t dimensions;  // axes used counted from x: 1, 2 or 3
};

// Floored remainder of pip by period, in [0, period); 0 for a period <= 0.
// Never overflows: the truncated remainder is within (-period, period).
constexpr int wrap_pip(int pip, int period) noexcept {
    if (period <= 0) {
        return 0;
    }
    const int r = pip % period;
    return r < 0 ? r + period : r;
}

}  // namespace velmora
