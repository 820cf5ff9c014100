// Rhythm studies on a beat grid: Euclidean rhythms, polyrhythms, meters and
// swing scores. Each row sums raised-cosine pulses, one fixed gesture vector
// per onset scaled by its accent factor; none is normalised.
#include "families.hpp"

namespace gen {
namespace {

// One onset: a pulse of half-width `width` centred at `centre`, adding
// `gesture` times the pulse weight.
struct Onset {
    // In pips; may be fractional, as with thirds of a bar.
    double centre;
    double width;
    Row gesture;
};

// Adds up the gestures of the onsets sounding at row i. Where pulses overlap, their contributions
// sum, so opposite sides partly cancel; nothing is clamped or rescaled afterwards.
Row sum_pulses(const std::vector<Onset>& onsets, int i, int n) {
    Row r{0.0, 0.0, 0.0};
    for (const Onset& o : onsets) {
        const double c = pulse(i, o.centre, o.width, n);
        // A zero weight would add nothing, so skipping it leaves the sum unchanged.
        if (c == 0.0) {
            continue;
        }
        for (std::size_t a = 0; a < 3; ++a) {
            r[a] += o.gesture[a] * c;
        }
    }
    return r;
}

Pattern pulse_pattern(std::string name, std::string description, int period, int dimensions,
                      std::vector<Onset> onsets) {
    // The closure owns the onset list and its own copy of the period, so it refers to no local of
    // this function. The same period sets the table length and is handed to the pulse.
    return make_pattern(std::move(name), std::move(description), period, dimensions,
                        [onsets = std::move(onsets), period](int i) { return sum_pulses(onsets, i, period); });
}

std::string pair_name(const char* prefix, int a, int b) {
    return prefix + std::to_string(a) + "_" + std::to_string(b);
}

// ---------------------------------------------------------------------------
// Euclidean rhythms: k onsets spread over n eighth-note steps of 32 pips.

struct EuclidSpec {
    int k;
    int n;
};

// Each k is positive and below n, which the onset count and the start on step 0 depend on.
const EuclidSpec kEuclid[] = {{2, 5},  {3, 7},  {3, 10}, {4, 9},  {4, 11}, {5, 9},  {5, 11}, {5, 13},
                              {5, 14}, {6, 13}, {7, 12}, {7, 15}, {7, 17}, {8, 19}, {9, 20}, {11, 24}};

const char* const kEuclidText =
    "Evenly distributed accents with alternating sides; first onset is the phrase accent.";

// Steps s with (s k) mod n < k, in step order.
std::vector<int> euclid_steps(int k, int n) {
    std::vector<int> steps;
    for (int s = 0; s < n; ++s) {
        // For k = 3, n = 7 the remainders over steps 0 to 6 are 0, 3, 6, 2, 5, 1, 4; those below 3
        // fall on steps 0, 3 and 5.
        if ((s * k) % n < k) {
            steps.push_back(s);
        }
    }
    return steps;
}

}  // namespace

void euclid_family(Collection& c) {
    for (const EuclidSpec& e : kEuclid) {
        const std::vector<int> steps = euclid_steps(e.k, e.n);
        // The count is compared first, so front() is not called on an empty list.
        require(static_cast<int>(steps.size()) == e.k && steps.front() == 0,
                "euclid: " + pair_name("euclid_", e.k, e.n) + " must have k onsets starting at step 0");
        std::vector<Onset> onsets;
        for (std::size_t j = 0; j < steps.size(); ++j) {
            const double f = j == 0 ? 1.0 : 0.75;
            // With an odd k the last onset and the first one of the next cycle share the positive
            // side.
            const double side = j % 2 == 0 ? 0.75 : -0.75;
            // Onsets on neighbouring steps overlap, since 24 + 24 exceeds 32, but each pulse ends
            // before the next centre, so peaks keep their full gesture.
            onsets.push_back({32.0 * steps[j], 24.0, Row{side * f, -0.32 * f, 0.0}});
        }
        c.patterns.push_back(pulse_pattern(pair_name("euclid_", e.k, e.n), kEuclidText, 32 * e.n, 2,
                                           std::move(onsets)));
    }
}

// ---------------------------------------------------------------------------
// Polyrhythms: a left lane of a pulses and a right lane of b pulses over one
// eight-beat bar, meeting on pip 0.

namespace {

struct PolySpec {
    int a;
    int b;
};

const PolySpec kPoly[] = {{2, 5}, {2, 7}, {2, 9}, {3, 5}, {3, 7}, {3, 8}, {3, 10}, {4, 5},
                          {4, 7}, {4, 9}, {5, 6}, {5, 7}, {5, 8}, {5, 9}, {6, 7}, {7, 8}};

const char* const kPolyText =
    "Two independent pulse trains share an eight-beat boundary. Each right-lane gesture includes depth.";

}  // namespace

void poly_family(Collection& c) {
    constexpr int kPeriod = 512;
    // The densest lane has 10 pulses, 51.2 pips apart, more than twice this half-width, so pulses
    // within one lane never overlap.
    constexpr double kWidth = 22.4;
    for (const PolySpec& p : kPoly) {
        std::vector<Onset> onsets;
        for (int j = 0; j < p.a; ++j) {
            const double f = j == 0 ? 1.0 : 0.65;
            // On pip 0 both lanes sound at full size: the sideways parts cancel, leaving -0.52 on
            // y and 0.22 on z. Each pair is coprime, so the lanes coincide nowhere else in the
            // bar.
            onsets.push_back({512.0 * j / p.a, kWidth, Row{-0.62 * f, -0.26 * f, 0.0}});
        }
        for (int j = 0; j < p.b; ++j) {
            const double f = j == 0 ? 1.0 : 0.65;
            onsets.push_back({512.0 * j / p.b, kWidth, Row{0.62 * f, -0.26 * f, 0.22 * f}});
        }
        c.patterns.push_back(pulse_pattern(pair_name("poly_", p.a, p.b), kPolyText, kPeriod, 3, std::move(onsets)));
    }
}

// ---------------------------------------------------------------------------
// Meters: eighth-note slots gathered into groups; group starts lean left and
// right in turn, the other slots carry a quiet subdivision with depth.

namespace {

const std::vector<std::vector<int>> kMeters = {
    {2, 3},       {3, 2},       {3, 2, 2},    {2, 3, 2},       {3, 4},       {4, 3},
    {2, 2, 2, 3}, {2, 3, 2, 2}, {3, 2, 3, 2}, {3, 3, 2, 3},    {2, 2, 3, 2, 3}, {3, 3, 3, 2},
    {4, 3, 3},    {3, 4, 4},    {2, 3, 3, 2, 3}, {3, 3, 3, 4}};

const char* const kMeterText =
    "Group starts lean alternately left and right; quieter subdivisions mark the eighth-note grid.";

}  // namespace

void meter_family(Collection& c) {
    for (const std::vector<int>& groups : kMeters) {
        std::string name = "meter";
        int slots = 0;
        // The name spells out the groups in order, which keeps 2 + 3 and 3 + 2 apart. The slot
        // total is needed for the period: 5 slots make 160 pips.
        for (int g : groups) {
            name += "_" + std::to_string(g);
            slots += g;
        }
        std::vector<Onset> onsets;
        int slot = 0;
        for (std::size_t j = 0; j < groups.size(); ++j) {
            // slot runs on across groups while m restarts. In 3 + 2 + 2 the group starts land on
            // slots 0, 3 and 5, pips 0, 96 and 160.
            for (int m = 0; m < groups[j]; ++m, ++slot) {
                if (m == 0) {
                    const double side = j % 2 == 0 ? 0.72 : -0.72;
                    onsets.push_back({32.0 * slot, 19.2, Row{side, -0.33, 0.0}});
                } else {
                    // The half-widths of a group start and a subdivision total 29.9 pips, under
                    // the 32-pip slot, so they stay separate. Two adjacent group starts would
                    // overlap; every group has at least two slots, which prevents that.
                    onsets.push_back({32.0 * slot, 32.0 / 3.0, Row{0.0, -0.1134, 0.0504}});
                }
            }
        }
        c.patterns.push_back(pulse_pattern(name, kMeterText, 32 * slots, 3, std::move(onsets)));
    }
}

// ---------------------------------------------------------------------------
// Swing scores: eight beats with offbeats at the fraction p / q of each beat;
// the style decides which beats and offbeats sound and how.

namespace {

struct Ratio {
    int p;
    int q;
};

const Ratio kRatios[] = {{3, 5}, {2, 3}, {5, 7}, {3, 4}};

enum class Style { push, answer, skip, shuffle };

struct StyleSpec {
    Style style;
    const char* word;
};

const StyleSpec kStyles[] = {
    {Style::push, "push"}, {Style::answer, "answer"}, {Style::skip, "skip"}, {Style::shuffle, "shuffle"}};

}  // namespace

void swing_family(Collection& c) {
    constexpr int kPeriod = 512;
    for (const Ratio& ratio : kRatios) {
        // The cast comes before the division, as p / q in integers would be 0.
        const double r = static_cast<double>(ratio.p) / ratio.q;
        for (const StyleSpec& st : kStyles) {
            std::vector<Onset> onsets;
            for (int k = 0; k < 8; ++k) {
                // Side follows the beat number, not the count of sounding beats. When skip drops
                // beats 2 and 6, the rest keep their sides, so beats 1 and 3 lean the same way in
                // succession.
                const double s = k % 2 == 0 ? 1.0 : -1.0;
                const double f = (k == 0 || k == 4) ? 0.9 : 0.65;
                const bool beat = !(st.style == Style::skip && (k == 2 || k == 6));
                if (beat) {
                    onsets.push_back({64.0 * k, 12.8, Row{0.65 * f * s, -0.24 * f, 0.0}});
                }
                // Beat 1 at ratio 3/4 gives 64 + 48 = 112, only 16 pips before beat 2. The pulses
                // overlap there, but neither reaches the other's centre.
                const double offbeat = 64.0 * k + 64.0 * r;
                switch (st.style) {
                    case Style::push:
                    case Style::skip:
                        onsets.push_back({offbeat, 8.0, Row{0.075, -0.15, 0.09}});
                        break;
                    case Style::answer:
                        // Offbeats reply only in the second half of the phrase, each leaning
                        // against its own beat at half the unaccented-scale factor, 0.325 against
                        // 0.65.
                        if (k >= 4) {
                            onsets.push_back({offbeat, 12.8, Row{-0.325 * s, -0.12, 0.0}});
                        }
                        break;
                    case Style::shuffle:
                        onsets.push_back({offbeat, 12.8, Row{-0.325 * s, -0.12, 0.0}});
                        if (k == 3 || k == 7) {
                            // Halfway between beat and offbeat, on beats 3 and 7 only. At the
                            // smallest ratio, 3/5, it lies 19.2 pips from both, exactly 6.4 +
                            // 12.8, so the pulses touch without overlapping.
                            onsets.push_back({64.0 * k + 32.0 * r, 6.4, Row{0.0525, -0.105, 0.063}});
                        }
                        break;
                }
            }
            const std::string tail = std::to_string(ratio.p) + "_" + std::to_string(ratio.q);
            const std::string text = std::string("Eight-beat ") + st.word + " score with offbeats at " +
                                     std::to_string(ratio.p) + "/" + std::to_string(ratio.q) +
                                     " of each beat; peaks follow the score.";
            // Answer is the one style whose gestures all have zero depth; shuffle needs the third
            // axis just for its two extra pulses.
            const int dims = st.style == Style::answer ? 2 : 3;
            c.patterns.push_back(pulse_pattern(std::string("swing_") + st.word + "_" + tail, text, kPeriod, dims,
                                               std::move(onsets)));
        }
    }
}

}  // namespace gen
