// Canon: a motif on the triplet grid echoed in a lateral and a depth lane.
//
// The 512-pip period holds 24 triplet slots of 64/3 pips; member nn has a
// motif of onset slots within the first twelve. For every onset slot o, in
// order, four accent pulses:
//   voice 0, amplitude 0.9,  width 24, at slot o;
//   voice 1, amplitude 0.7,  width 24, at slot o + d1 (the lateral lane);
//   voice 2, amplitude 0.6,  width 24, at slot (12 + o) mod 24;
//   voice 3, amplitude 0.55, width 32, at slot (12 + o + d2) mod 24 (the depth lane);
// with d1 = 1, d2 = 2 for `close` and d1 = 2.5, d2 = 5 for `late`. A slot s
// peaks at s x 64/3 pips; fractional slots stay fractional.
//
// Row 0 is the bare voice-0 accent, 0.9 times its vector, except where a
// depth-lane pulse lands on slot 0 (o = 10 close, o = 7 late); a voice-3
// pulse on slot 23 ends at the seam, its weight at row 0 (about 3e-30) lost
// in the 12-decimal rounding. Ten members open on the bare accent.
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "accents.hpp"
#include "families.hpp"

namespace gen {
namespace {

constexpr int kPeriod = 512;

const char* const kCanonText =
    "A rational-beat motif passes between lateral and depth lanes, with an altered second-half response.";

const std::vector<int> kMotifs[] = {
    {0, 3, 7, 10}, {0, 2, 5, 11}, {0, 4, 6, 9},     {0, 1, 7, 9},
    {0, 3, 5, 8, 11}, {0, 2, 7, 10, 11}, {0, 1, 4, 8, 10}, {0, 2, 3, 6, 9},
};

struct Variant {
    const char* name;
    double d1;
    double d2;
};

const Variant kVariants[] = {{"close", 1.0, 2.0}, {"late", 2.5, 5.0}};

// Peak time of a (possibly fractional) slot, one division from the exact product.
double slot_time(double slot) { return slot * 64.0 / 3.0; }

}  // namespace

void canon_family(Collection& c) {
    int bare_openings = 0;
    for (std::size_t m = 0; m < std::size(kMotifs); ++m) {
        const std::string nn = two_digits(static_cast<int>(m) + 1);
        for (const Variant& v : kVariants) {
            std::vector<AccentPulse> pulses;
            for (int o : kMotifs[m]) {
                require(o >= 0 && o < 12, "canon_" + nn + ": onsets lie within the first twelve slots");
                pulses.push_back({slot_time(o), 0.9, 0, 24.0});
                pulses.push_back({slot_time(o + v.d1), 0.7, 1, 24.0});
                pulses.push_back({slot_time(std::fmod(12.0 + o, 24.0)), 0.6, 2, 24.0});
                pulses.push_back({slot_time(std::fmod(12.0 + o + v.d2, 24.0)), 0.55, 3, 32.0});
            }
            Pattern p = accent_pattern("canon_" + nn + "_" + v.name, kCanonText, kPeriod, 3, std::move(pulses));
            if (stores(p, 0, kVoice0Peak09)) {
                ++bare_openings;
            }
            c.patterns.push_back(std::move(p));
        }
    }
    require(bare_openings == 10, "canon: exactly ten patterns must open on 0.9 times voice 0, " +
                                     std::to_string(bare_openings) + " do");
}

}  // namespace gen
