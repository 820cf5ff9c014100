// SHA-256 (FIPS 180-4) of a byte string, for the hash-indexed control
// points of the noise paths. One call hashes one whole message; nothing is
// kept between calls.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace gen {

using Digest = std::array<std::uint8_t, 32>;

Digest sha256(const std::string& message);

// Lower-case hexadecimal text of a digest.
std::string hex(const Digest& digest);

}  // namespace gen
