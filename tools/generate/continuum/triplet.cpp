// Triplet nn_variant: accent pulses on a grid of 24 triplet slots of 64/3
// pips over 512 pips, from a base pattern of twelve slots, each empty or
// holding voice 0, 1 or 2.
//
//   answer:     both halves (slots 0-11 and 12-23) follow the base; each empty
//               slot k of a half instead gets a voice-3 pulse of amplitude 0.6
//               peaking half a slot late, at the half's start + (k + 0.5) 64/3.
//   turnaround: the first half follows the base; slot k of the second half
//               takes the base's slot (k + 3) mod 12, the base rotated by one
//               beat; empty slots stay empty.
//
// A slot s peaks at s x 64/3. Voice 0 has amplitude 0.95 in slots 0, 6, 12
// and 18 (the half-bar downbeats) and 0.65 elsewhere; voices 1 and 2 have
// 0.65. Every pulse is 16 pips wide. Every base opens with voice 0, so row 0
// is 0.95 times its vector (an answer pulse in the last slot ends at the seam
// and its weight there, about 4e-29, is lost in the 12-decimal rounding).
#include <iterator>
#include <string>

#include "accents.hpp"
#include "families.hpp"

namespace gen {
namespace {

constexpr int kPeriod = 512;
constexpr double kHalf = 256.0;
constexpr double kWidth = 16.0;

const char* const kTripletText =
    "Triplet-grid gestures with deliberate omissions; gaps either answer off-grid or rotate after four beats.";

const char* const kBases[] = {
    "0.102.0.1..1", "02.0.1.21.2.", "021.2.0..02.", "0.1.2102...1",
    "02.02..2..21", "0..021.210..", "021..1.2.0.1", "0.10.1..102.",
};

}  // namespace

void triplet_family(Collection& c) {
    for (std::size_t m = 0; m < std::size(kBases); ++m) {
        const std::string base = kBases[m];
        const std::string nn = two_digits(static_cast<int>(m) + 1);
        require(base.size() == 12 && base.find_first_not_of(".012") == std::string::npos,
                "triplet_" + nn + ": the base must be twelve slots of '.', '0', '1' or '2'");
        for (const bool answer : {true, false}) {
            std::vector<AccentPulse> pulses;
            for (int s = 0; s < 24; ++s) {
                const int half = s / 12;
                const int k = s % 12;
                const char slot = answer || half == 0 ? base[static_cast<std::size_t>(k)]
                                                      : base[static_cast<std::size_t>((k + 3) % 12)];
                if (slot == '.') {
                    if (answer) {
                        pulses.push_back({kHalf * half + (k + 0.5) * 64.0 / 3.0, 0.6, 3, kWidth});
                    }
                    continue;
                }
                const int voice = slot - '0';
                const double amplitude = voice == 0 && s % 6 == 0 ? 0.95 : 0.65;
                pulses.push_back({s * 64.0 / 3.0, amplitude, voice, kWidth});
            }
            Pattern p = accent_pattern("triplet_" + nn + (answer ? "_answer" : "_turnaround"), kTripletText,
                                       kPeriod, 3, std::move(pulses));
            require_row(p, 0, kVoice0Peak095, "0.95 times voice 0's vector");
            c.patterns.push_back(std::move(p));
        }
    }
}

}  // namespace gen
