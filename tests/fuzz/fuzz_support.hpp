// Shared pieces of the fuzz targets: a check that stops the run with a
// message, exact comparison of offsets, exception-message checks and a
// decoder of coordinates that favours the values at the edges of validity.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include <velmora/time.hpp>

namespace velmora_fuzz {

[[noreturn]] inline void fail(const char* what, std::string_view detail = {}) {
    std::fprintf(stderr, "fuzz check failed: %s", what);
    if (!detail.empty()) {
        std::fprintf(stderr, " [");
        for (const char c : detail) {
            const unsigned char u = static_cast<unsigned char>(c);
            if (u >= 0x20 && u < 0x7f) std::fputc(u, stderr);
            else std::fprintf(stderr, "\\x%02x", u);
        }
        std::fprintf(stderr, "]");
    }
    std::fprintf(stderr, "\n");
    std::abort();
}

inline void check(bool ok, const char* what, std::string_view detail = {}) {
    if (!ok) fail(what, detail);
}

inline bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

inline bool same_bits(const velmora::Offset3& a, const velmora::Offset3& b) {
    return same_bits(a.x, b.x) && same_bits(a.y, b.y) && same_bits(a.z, b.z);
}

// The exception's message is exactly `expected`, embedded zero bytes included
// (what() is the whole stored string followed by a terminator).
inline bool message_is(const std::exception& e, std::string_view expected) {
    const char* m = e.what();
    return std::memcmp(m, expected.data(), expected.size()) == 0 && m[expected.size()] == '\0';
}

// A coordinate: mostly one of the values at the edges of [-1, 1] and of the
// double range, sometimes any bit pattern at all.
inline double consume_coordinate(FuzzedDataProvider& in) {
    static const double palette[] = {
        0.0, -0.0, 1.0, -1.0, std::nextafter(1.0, 2.0), std::nextafter(-1.0, -2.0), 0.5, -0.25,
        std::nextafter(1.0, 0.0), DBL_MIN, DBL_TRUE_MIN, -DBL_TRUE_MIN, DBL_MAX, -DBL_MAX,
        std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), 0.019632982818, 2.0};
    constexpr unsigned n = sizeof palette / sizeof palette[0];
    const unsigned pick = in.ConsumeIntegralInRange<unsigned>(0, n);
    if (pick < n) return palette[pick];
    const std::uint64_t bits = in.ConsumeIntegral<std::uint64_t>();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// An identifier-like name: raw bytes, or bytes from the identifier alphabet
// (with a chosen first byte), of a length around the 128-byte limit or short.
inline std::string consume_name(FuzzedDataProvider& in) {
    static const char alphabet[] = "abcz019_A-. ";
    switch (in.ConsumeIntegralInRange<int>(0, 3)) {
        case 0:
            return in.ConsumeRandomLengthString(140);
        case 1: {
            const std::size_t len = in.ConsumeIntegralInRange<std::size_t>(126, 130);
            std::string s(len, 'a');
            for (std::size_t i = 0; i < len && in.remaining_bytes() > 0; i += 17) {
                s[i] = alphabet[in.ConsumeIntegralInRange<std::size_t>(0, sizeof alphabet - 2)];
            }
            return s;
        }
        default: {
            const std::size_t len = in.ConsumeIntegralInRange<std::size_t>(0, 6);
            std::string s;
            for (std::size_t i = 0; i < len; ++i) {
                s += alphabet[in.ConsumeIntegralInRange<std::size_t>(0, sizeof alphabet - 2)];
            }
            return s;
        }
    }
}

// The identifier rule, written out independently of the library.
inline bool reference_identifier(std::string_view s) {
    if (s.empty() || s.size() > 128 || !(s[0] >= 'a' && s[0] <= 'z')) return false;
    for (const char c : s) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

inline int consume_pip(FuzzedDataProvider& in) {
    static const int edges[] = {0, -1, 1, 63, 64, 65535, 65536, std::numeric_limits<int>::min(),
                                std::numeric_limits<int>::max(), std::numeric_limits<int>::max() - 1};
    constexpr unsigned n = sizeof edges / sizeof edges[0];
    const unsigned pick = in.ConsumeIntegralInRange<unsigned>(0, n);
    return pick < n ? edges[pick] : in.ConsumeIntegral<int>();
}

}  // namespace velmora_fuzz
