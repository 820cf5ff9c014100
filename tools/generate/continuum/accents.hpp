// Shared by the rhythmic continuum families (canon to burst): their accent
// peaks as they are stored, and a check that a stated row is stored exactly.
#pragma once

#include <string>

#include "blocks.hpp"

namespace gen {

// Voice 0's direction vector at the amplitudes that open the rhythmic
// patterns, and the bare vectors of voices 1 and 4, written as the decimals
// that are stored.
inline const Row kVoice0Peak{-0.31, -0.12, 0.0};
inline const Row kVoice0Peak095{-0.2945, -0.114, 0.0};
inline const Row kVoice0Peak09{-0.279, -0.108, 0.0};
inline const Row kVoice0Peak08{-0.248, -0.096, 0.0};
inline const Row kVoice1Peak{0.29, -0.15, 0.0};
inline const Row kVoice4Peak{-0.032, 0.24, -0.072};

inline std::string stored_text(const Pattern& p, int i) {
    return "(" + text12(stored(p, i, 0)) + ", " + text12(stored(p, i, 1)) + ", " + text12(stored(p, i, 2)) + ")";
}

// Stops the build unless row i of p is stored as `expected`.
inline void require_row(const Pattern& p, int i, const Row& expected, const std::string& what) {
    require(stores(p, i, expected), "pattern " + p.name + ": row " + std::to_string(i) + " must be " + what +
                                        ", is " + stored_text(p, i));
}

}  // namespace gen
