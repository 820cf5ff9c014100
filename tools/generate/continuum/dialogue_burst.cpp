// Dialogue and burst: phrases of accent pulses passed between voices.
//
// Dialogue g1_g2_g3[_g4]: groups of g_j eighth notes of 32 pips; the period
// is 32 x (g1 + g2 + ...). Group j starts at s_j, 32 times the lengths of the
// groups before it, and holds one pulse per eighth note at s_j + 32 k
// (k = 0 .. g_j - 1): amplitude 1 for k = 0 and 0.55 after, width 24, voice
// 0, 1, 3, 2 for groups 0, 1, 2, 3. Each group then ends with a pickup of
// voice 4, amplitude 0.5625 and width 16, peaking 16 pips before the group's
// end. Row 0 is voice 0's vector.
//
// Burst a_b_c: over 512 pips, three bursts of 96 pips start at 0, 160 and 320
// with voices 0, 3 and 1; burst j holds n_j pulses (a, b, c) spaced 96 / n_j
// apart from its start. Pulse k has amplitude 0.9 - 0.25 k / (n_j - 1)
// rounded to 6 decimal places, width 12.8, and, for even k, is followed by a
// depth pulse of voice 2, amplitude 0.42 and width 12.8 peaking 32/3 pips
// later. A closing accent of voice 4, amplitude 1 and width 64/3 peaks at pip
// 496. Row 0 is 0.9 times voice 0's vector; row 496 is voice 4's.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "accents.hpp"
#include "families.hpp"

namespace gen {
namespace {

const char* const kDialogueText =
    "Different eighth-note group lengths pass a phrase between directions, with late pickup responses.";

const std::vector<int> kDialogues[] = {
    {3, 4, 5},    {5, 3, 4},    {3, 5, 2},    {2, 5, 4},    {4, 3, 2},    {3, 2, 4, 5},
    {5, 2, 3, 4}, {2, 3, 5, 3}, {3, 4, 3, 5}, {5, 4, 2, 3}, {2, 4, 5, 2}, {4, 5, 3, 2},
    {3, 5, 4, 3}, {5, 3, 2, 5}, {2, 5, 3, 5}, {4, 3, 5, 4},
};

const int kDialogueVoices[] = {0, 1, 3, 2};

const char* const kBurstText =
    "Three unevenly subdivided directional bursts, deliberate gaps and a late settling accent.";

const int kBursts[][3] = {
    {3, 5, 2}, {4, 3, 6}, {5, 2, 4}, {2, 7, 3}, {3, 4, 5}, {5, 3, 7}, {6, 2, 5}, {4, 7, 2},
    {7, 3, 4}, {2, 5, 6}, {5, 7, 3}, {3, 6, 4}, {4, 5, 7}, {6, 3, 5}, {7, 4, 3}, {5, 6, 2},
};

const double kBurstStart[] = {0.0, 160.0, 320.0};
const int kBurstVoices[] = {0, 3, 1};

// The double nearest to v rounded to 6 decimal places.
double round6(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    return std::strtod(buf, nullptr) + 0.0;
}

}  // namespace

void dialogue_family(Collection& c) {
    for (const std::vector<int>& groups : kDialogues) {
        std::string name = "dialogue";
        const int period = 32 * std::accumulate(groups.begin(), groups.end(), 0);
        std::vector<AccentPulse> pulses;
        std::vector<double> pickups;
        int start = 0;
        for (std::size_t j = 0; j < groups.size(); ++j) {
            name += "_" + std::to_string(groups[j]);
            for (int k = 0; k < groups[j]; ++k) {
                pulses.push_back({32.0 * start + 32.0 * k, k == 0 ? 1.0 : 0.55, kDialogueVoices[j], 24.0});
            }
            start += groups[j];
            pickups.push_back(32.0 * start - 16.0);
            pulses.push_back({pickups.back(), 0.5625, 4, 16.0});
        }
        Pattern p = accent_pattern(name, kDialogueText, period, 3, std::move(pulses));
        require_row(p, 0, kVoice0Peak, "voice 0's vector");
        if (p.name == "dialogue_3_4_5") {
            require(p.period == 384 && pickups == std::vector<double>{80.0, 208.0, 368.0},
                    "pattern dialogue_3_4_5: the period must be 384 with pickups peaking at 80, 208 and 368");
        }
        c.patterns.push_back(std::move(p));
    }
}

void burst_family(Collection& c) {
    for (const auto& counts : kBursts) {
        std::string name = "burst";
        std::vector<AccentPulse> pulses;
        for (int j = 0; j < 3; ++j) {
            const int n = counts[j];
            name += "_" + std::to_string(n);
            require(n >= 2, name + ": every burst needs at least two pulses");
            for (int k = 0; k < n; ++k) {
                const double t0 = kBurstStart[j] + k * 96.0 / n;
                pulses.push_back({t0, round6(0.9 - 0.25 * k / (n - 1)), kBurstVoices[j], 12.8});
                if (k % 2 == 0) {
                    pulses.push_back({t0 + 32.0 / 3.0, 0.42, 2, 12.8});
                }
            }
        }
        pulses.push_back({496.0, 1.0, 4, 64.0 / 3.0});
        Pattern p = accent_pattern(name, kBurstText, 512, 3, std::move(pulses));
        require_row(p, 0, kVoice0Peak09, "0.9 times voice 0's vector");
        if (p.name == "burst_3_5_2") {
            require_row(p, 496, kVoice4Peak, "voice 4's vector");
        }
        c.patterns.push_back(std::move(p));
    }
}

}  // namespace gen
