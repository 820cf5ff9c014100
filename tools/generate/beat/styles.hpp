// The 68 drum styles of the beat collections, in their fixed order: the 36
// club styles, then the 32 that only the dancefloor collection renders.
#pragma once

#include <string>
#include <vector>

namespace gen {

struct Style {
    const char* key;    // the score is beat/scores/<key>.txt
    const char* label;
    const char* note;   // club note, "" where the style has none
    int period;         // pips: 256 a bar
    bool flat;          // bounce and step keep to the x-y plane (no depth lane)
};

constexpr int kClubStyleCount = 36;
const std::vector<Style>& beat_styles();  // all 68, club styles first
std::vector<std::string> beat_style_keys();

}  // namespace gen
