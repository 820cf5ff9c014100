// The identifier rule shared by pattern, recording and axis names.
#pragma once

#include <cstddef>
#include <string_view>

namespace velmora::detail {

inline constexpr std::size_t max_identifier_bytes = 128;

// 1 to 128 bytes, the first a-z, every byte a-z, 0-9 or _. Bytes are
// compared as plain values, so nothing outside ASCII passes.
constexpr bool is_identifier(std::string_view s) noexcept {
    if (s.empty() || s.size() > max_identifier_bytes) {
        return false;
    }
    if (!(s[0] >= 'a' && s[0] <= 'z')) {
        return false;
    }
    for (const char c : s) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) {
            return false;
        }
    }
    return true;
}

}  // namespace velmora::detail
