// Ladder and necklace: accent pulses on fixed grids over 512 pips.
//
// Ladder d1_d2_d3_d4: four regions of 128 pips (two beats); region r holds d_r
// evenly spaced pulses. Pulse k (0 .. d_r - 1) of region r peaks at
// 128 r + k 128 / d_r, uses voice (r + k) mod 4, has amplitude 1 for k = 0 (the
// region-start accent) and then 0.68, 0.76, 0.60, 0.68, 0.76, 0.60, ... for
// k = 1, 2, 3, ..., and width min(24, 0.75 x 128 / d_r). Each region starts on a
// bare accent: row 0 is voice 0's vector, row 128 voice 1's.
//
// Necklace nn: sixteen slots of 32 pips and a sixteen-bit word, slot 0 first.
// Slot k peaks at 32 k, width 64/3: a 1 gives a voice-0 pulse of amplitude
// 0.8, a 0 a voice-1 pulse of amplitude 0.35. A 1 whose preceding slot (slot
// 15 precedes slot 0) holds a 0 also gets a depth pulse of voice 2, amplitude
// 0.5 and width 16 peaking at 32 k + 32/3, listed after its slot's pulse.
// Every word opens with a 1, so row 0 is 0.8 times voice 0's vector.
#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <vector>

#include "accents.hpp"
#include "families.hpp"

namespace gen {
namespace {

constexpr int kPeriod = 512;

const char* const kLadderText =
    "Four two-beat regions change subdivision density while accents mark region starts.";

const std::array<int, 4> kLadders[] = {
    {2, 3, 4, 6}, {3, 5, 4, 2}, {2, 5, 3, 7}, {4, 3, 6, 5}, {2, 4, 7, 3}, {3, 6, 2, 5},
    {5, 3, 7, 4}, {6, 4, 3, 2}, {2, 7, 4, 5}, {7, 3, 5, 2}, {4, 7, 3, 6}, {5, 2, 6, 3},
    {3, 4, 5, 7}, {6, 5, 4, 3}, {7, 5, 3, 4}, {4, 6, 7, 5},
};

const double kLadderAmplitude[] = {0.68, 0.76, 0.60};

const char* const kNecklaceText =
    "A hand-authored binary accent word; its complement moves the other side and rising accents add depth.";

const char* const kWords[] = {
    "1001011000101100", "1010001101010010", "1100100100011010", "1011010001001001",
    "1000110101100010", "1101000100101010", "1010010011100010", "1110001001010010",
    "1001100010100101", "1100010100100110", "1010100011001001", "1001001111010010",
    "1100101000101001", "1011000100010110", "1001010010011100", "1110010001010100",
};

}  // namespace

void ladder_family(Collection& c) {
    for (const std::array<int, 4>& d : kLadders) {
        std::string name = "ladder";
        std::vector<AccentPulse> pulses;
        for (int r = 0; r < 4; ++r) {
            name += "_" + std::to_string(d[r]);
            const double width = std::min(24.0, 0.75 * 128.0 / d[r]);
            for (int k = 0; k < d[r]; ++k) {
                const double amplitude = k == 0 ? 1.0 : kLadderAmplitude[(k - 1) % 3];
                pulses.push_back({128.0 * r + k * 128.0 / d[r], amplitude, (r + k) % 4, width});
            }
        }
        Pattern p = accent_pattern(name, kLadderText, kPeriod, 3, std::move(pulses));
        require_row(p, 0, kVoice0Peak, "voice 0's vector");
        if (p.name == "ladder_2_3_4_6") {
            require_row(p, 128, kVoice1Peak, "voice 1's vector");
        }
        c.patterns.push_back(std::move(p));
    }
}

void necklace_family(Collection& c) {
    for (std::size_t m = 0; m < std::size(kWords); ++m) {
        const std::string word = kWords[m];
        const std::string name = "necklace_" + two_digits(static_cast<int>(m) + 1);
        require(word.size() == 16 && word.find_first_not_of("01") == std::string::npos,
                name + ": the word must be sixteen binary digits");
        std::vector<AccentPulse> pulses;
        for (int k = 0; k < 16; ++k) {
            const double t0 = 32.0 * k;
            if (word[static_cast<std::size_t>(k)] == '1') {
                pulses.push_back({t0, 0.8, 0, 64.0 / 3.0});
                if (word[static_cast<std::size_t>((k + 15) % 16)] == '0') {
                    pulses.push_back({t0 + 32.0 / 3.0, 0.5, 2, 16.0});
                }
            } else {
                pulses.push_back({t0, 0.35, 1, 64.0 / 3.0});
            }
        }
        Pattern p = accent_pattern(name, kNecklaceText, kPeriod, 3, std::move(pulses));
        require_row(p, 0, kVoice0Peak08, "0.8 times voice 0's vector");
        if (p.name == "necklace_01") {
            require_row(p, 96, kVoice0Peak08, "0.8 times voice 0's vector");
        }
        c.patterns.push_back(std::move(p));
    }
}

}  // namespace gen
