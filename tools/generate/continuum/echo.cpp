// Echo: a decaying call of n accent pulses from pip 0 and an answer of n
// pulses from pip 256, with the same spacing, over 512 pips.
//
// Successive pulses are separated by gaps that the call and the answer share:
//   regular, crossed: 32 pips each;
//   shrinking:        32 (1 - k / n) pips for k = 0 .. n - 2;
//   expanding:        32 (k + 1) / n pips for k = 0 .. n - 2;
// pulse k peaks at the sum of the gaps before it, kept as real pips. Call
// pulse k uses the voices 0, 1, 0, 1, ... (crossed: 0, 3, 1, 2, 0, 3, ...)
// with amplitudes 1, 0.83, 0.6889, 0.571787, 0.474583, 0.393904; answer
// pulse k uses the voices 4, 2, 4, 2, ... with amplitudes 1, 0.688, 0.7396,
// 0.508845, 0.54700875, 0.376342. Every pulse is 16 pips wide in shrinking and
// 24 in the other kinds. The call's pulses come first, then the answer's.
//
// The call opens on a bare voice-0 accent except in expanding, whose second
// pulse starts rising before pip 0.
#include <string>
#include <vector>

#include "accents.hpp"
#include "families.hpp"

namespace gen {
namespace {

constexpr int kPeriod = 512;
constexpr double kAnswerStart = 256.0;

const char* const kEchoText =
    "An original decaying call and a differently directed answer; echo spacing is preserved as fractions.";

const double kCallAmplitude[] = {1.0, 0.83, 0.6889, 0.571787, 0.474583, 0.393904};
const double kAnswerAmplitude[] = {1.0, 0.688, 0.7396, 0.508845, 0.54700875, 0.376342};
const int kCrossedVoices[] = {0, 3, 1, 2};

enum class Kind { regular, shrinking, expanding, crossed };

struct KindSpec {
    const char* name;
    Kind kind;
};

const KindSpec kKinds[] = {{"regular", Kind::regular},
                           {"shrinking", Kind::shrinking},
                           {"expanding", Kind::expanding},
                           {"crossed", Kind::crossed}};

double gap(Kind kind, int k, int n) {
    switch (kind) {
        case Kind::shrinking:
            return 32.0 * (1.0 - static_cast<double>(k) / n);
        case Kind::expanding:
            return 32.0 * (k + 1) / n;
        default:
            return 32.0;
    }
}

// Peak times of pulses 0 .. n-1 from the phrase start.
std::vector<double> onsets(Kind kind, int n) {
    std::vector<double> t{0.0};
    for (int k = 0; k + 1 < n; ++k) {
        t.push_back(t.back() + gap(kind, k, n));
    }
    return t;
}

}  // namespace

void echo_family(Collection& c) {
    for (int n : {3, 4, 5, 6}) {
        for (const KindSpec& ks : kKinds) {
            const std::vector<double> t = onsets(ks.kind, n);
            const double width = ks.kind == Kind::shrinking ? 16.0 : 24.0;
            std::vector<AccentPulse> pulses;
            for (int k = 0; k < n; ++k) {
                const int voice = ks.kind == Kind::crossed ? kCrossedVoices[k % 4] : k % 2;
                pulses.push_back({t[static_cast<std::size_t>(k)], kCallAmplitude[k], voice, width});
            }
            for (int k = 0; k < n; ++k) {
                pulses.push_back({kAnswerStart + t[static_cast<std::size_t>(k)], kAnswerAmplitude[k],
                                  k % 2 == 0 ? 4 : 2, width});
            }
            Pattern p = accent_pattern("echo_" + std::string(ks.name) + "_" + std::to_string(n), kEchoText,
                                       kPeriod, 3, std::move(pulses));
            if (ks.kind != Kind::expanding) {
                require_row(p, 0, kVoice0Peak, "voice 0's vector");
            }
            if (p.name == "echo_regular_3") {
                require_row(p, 256, kVoice4Peak, "voice 4's vector");
            }
            c.patterns.push_back(std::move(p));
        }
    }
}

}  // namespace gen
