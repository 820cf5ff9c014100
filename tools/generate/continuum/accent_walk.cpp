// Accent walk n_k: four bars of 256 pips over a 1024-pip period, each holding
// n evenly spaced pulses; a pair of accents moves on by k pulses every bar.
//
// Pulse i of bar b (i = 0 .. n - 1, b = 0 .. 3) peaks at (b n + i) 256 / n,
// uses voice (i + b) mod 2 and width min(24, 0.75 x 256 / n). In bar b the
// pulses i = (b k) mod n and i = (b k + 2) mod n are accents: amplitude 0.95,
// each followed by a voice-2 pulse of amplitude 0.48 and width 64/3 peaking
// at the same time. Every other pulse has amplitude 0.4. Row 0 is therefore
// the first accent and its depth pulse together.
#include <algorithm>
#include <string>

#include "families.hpp"

namespace gen {
namespace {

constexpr int kPeriod = 1024;
constexpr int kBars = 4;
constexpr double kBar = 256.0;

const char* const kAccentWalkText =
    "A four-bar grid keeps its pulse spacing while a two-accent motif migrates between bars.";

struct Walk {
    int n;
    int k;
};

const Walk kWalks[] = {{5, 1}, {5, 2},  {7, 1},  {7, 2},  {7, 3},  {8, 1},  {8, 3},  {9, 1},
                       {9, 2}, {9, 4}, {10, 3}, {11, 2}, {11, 3}, {12, 5}, {13, 3}, {13, 5}};

}  // namespace

void accent_walk_family(Collection& c) {
    for (const Walk& w : kWalks) {
        const std::string name = "accent_walk_" + std::to_string(w.n) + "_" + std::to_string(w.k);
        require(w.n > 2, name + ": the two accents of a bar must be different pulses");
        const double width = std::min(24.0, 0.75 * kBar / w.n);
        std::vector<AccentPulse> pulses;
        for (int b = 0; b < kBars; ++b) {
            const int first = (b * w.k) % w.n;
            const int second = (b * w.k + 2) % w.n;
            for (int i = 0; i < w.n; ++i) {
                const double t0 = (b * w.n + i) * kBar / w.n;
                if (i == first || i == second) {
                    pulses.push_back({t0, 0.95, (i + b) % 2, width});
                    pulses.push_back({t0, 0.48, 2, 64.0 / 3.0});
                } else {
                    pulses.push_back({t0, 0.4, (i + b) % 2, width});
                }
            }
        }
        c.patterns.push_back(accent_pattern(name, kAccentWalkText, kPeriod, 3, std::move(pulses)));
    }
}

}  // namespace gen
