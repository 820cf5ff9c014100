// rudiment_ family: drum stickings over four beats, rendered as pulses.
//
// Stroke k of n is centred at 256 k / n; the hand gives the sign of the
// sideways swing (R = +1, L = -1) and every stroke also dips downward.
// Accented strokes have factor 1.0, the others 0.6.
#include <algorithm>
#include <string>
#include <vector>

#include "families.hpp"

namespace gen {
namespace {

constexpr int kPeriod = 256;

struct Stroke {
    double centre;
    double hand;
    double factor;
    double half_width;
};

Row render(const std::vector<Stroke>& strokes, int i) {
    Row r{0.0, 0.0, 0.0};
    for (const Stroke& s : strokes) {
        const double w = pulse(i, s.centre, s.half_width, kPeriod);
        r[0] += 0.82 * s.factor * s.hand * w;
        r[1] += -0.42 * s.factor * w;
    }
    return r;
}

// Evenly spaced strokes from a sticking such as "RLRLRRLRLRLL".
std::vector<Stroke> sticking(const std::string& hands, const std::vector<int>& accents, double half_width) {
    std::vector<Stroke> strokes;
    const int n = static_cast<int>(hands.size());
    for (int k = 0; k < n; ++k) {
        bool accented = false;
        for (int a : accents) {
            accented = accented || a == k;
        }
        strokes.push_back({256.0 * k / n, hands[static_cast<std::size_t>(k)] == 'R' ? 1.0 : -1.0,
                           accented ? 1.0 : 0.6, half_width});
    }
    return strokes;
}

Pattern study(const std::string& name, const std::string& description, std::vector<Stroke> strokes) {
    return make_pattern(name, description, kPeriod, 2,
                        [strokes = std::move(strokes)](int i) { return render(strokes, i); });
}

const char* const kStudyNote =
    "; equal triplet spacing over four beats. This is a movement interpretation, not a complete "
    "drum-performance notation.";

}  // namespace

void rudiment_family(Collection& c) {
    // Twelve strokes: the half-width is 7/16 of the stroke spacing.
    const double triplet_width = 28.0 / 3;
    c.patterns.push_back(study("rudiment_double_paradiddle",
                               std::string("Visual sticking study RLRLRR LRLRLL") + kStudyNote,
                               sticking("RLRLRRLRLRLL", {0, 6}, triplet_width)));
    c.patterns.push_back(study("rudiment_paradiddle_diddle",
                               std::string("Visual sticking study RLRRLL LRLLRR") + kStudyNote,
                               sticking("RLRRLLLRLLRR", {0, 6}, triplet_width)));
    c.patterns.push_back(study("rudiment_six_stroke", std::string("Visual sticking study RLLRRL LRRLLR") + kStudyNote,
                               sticking("RLLRRLLRRLLR", {0, 5, 6, 11}, triplet_width)));

    // Flam accent: each accent is led, 8 pips earlier, by a grace stroke of
    // the opposite hand (factor 0.32, half-width 8).
    std::vector<Stroke> flam = sticking("RLRLRL", {0, 3}, 16.0);
    flam.push_back({120.0, 1.0, 0.32, 8.0});
    flam.push_back({248.0, -1.0, 0.32, 8.0});
    std::sort(flam.begin(), flam.end(), [](const Stroke& a, const Stroke& b) { return a.centre < b.centre; });
    c.patterns.push_back(study(
        "rudiment_flam_accent",
        "Opposite-hand grace gestures lead accented groups of three; deliberately expanded for visible motion.",
        flam));
    const Row& r = c.patterns.back().rows[120];
    // The grace peak (0.2624, -0.1344) plus the rising accent (-0.41, -0.21).
    require(round12(r[0]) == -0.1476 && round12(r[1]) == -0.3444 && r[2] == 0.0,
            "rudiment_flam_accent: row 120 should be (-0.1476, -0.3444, 0) but is (" + text12(r[0]) + ", " +
                text12(r[1]) + ", " + text12(r[2]) + ")");
}

}  // namespace gen
