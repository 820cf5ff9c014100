// Stick studies (stick_study_): sixteen-stroke R/L movement studies whose
// second half answers the first with the hands swapped; not normalised.
// Gestures (gesture_): closed tours of key poses joined by smootherstep moves,
// peak-normalised to 0.82 over the sampled rows.
#include <algorithm>

#include "families.hpp"

namespace gen {
namespace {

// ---------------------------------------------------------------------------
// Stick studies.

// Strokes 0-7 of each study, 'R' or 'L'; strokes 8-15 swap every hand.
const char* const kStudies[16] = {
    "RLRRLRLL", "RRLRLLRL", "RLLRLRRL", "RRLLRLRL", "RLRLRRLL", "RRRLLLRL", "RLLLRRRL", "RRLRRLLL",
    "RLRRLLRL", "RRLLRLLR", "RLRLLRRL", "RRRLRLLL", "RRRRLRLL", "RRLLLRRL", "RLRRRLLL", "RRLRLLLR"};

// Shared by all sixteen studies, so only the numbered name tells their patterns apart in text.
const char* const kStudyText =
    "Original R/L movement study with accented group leads, followed by its hand-swapped answer. "
    "Not an official rudiment transcription.";

// ---------------------------------------------------------------------------
// Gestures.

struct Gesture {
    const char* name;
    // Short label that gesture_text wraps into a sentence; nullptr makes gesture_family use
    // kHeelToeText whole instead.
    const char* description;
    // Handed to make_pattern only. Lanes are built for all three axes regardless, so a gesture
    // marked 2 must keep z at 0 in every pose.
    int dimensions;
    // Key poses in tour order. The return to pose 0 is added by gesture_family, so repeating the
    // first pose at the end would be rejected as two equal successive poses.
    std::vector<Row> poses;
};

// The label must not be null, since it is appended to a std::string; gesture_family tests for that
// before calling.
std::string gesture_text(const char* label) {
    return std::string("An original single-point ") + label +
           " gesture. Abstract motion, not a full-body dance or biomechanical recording.";
}

// Leg durations in units, cut to the number of poses.
const int kLegUnits[8] = {2, 1, 2, 1, 1, 2, 1, 1};

// Each tour holds at least one coordinate written as a plain 1 or -1, because gesture_family
// compares the largest magnitude with 1.0 exactly.
std::vector<Gesture> gestures() {
    return {
        {"gesture_side_reach", "side reach", 2,
         {{0, 0, 0}, {1, 0, 0}, {1, -3.0 / 4, 0}, {0, 0, 0}, {-3.0 / 4, 0, 0}}},
        {"gesture_cross_reach", "cross and reach", 2,
         {{-1, 2.0 / 7, 0}, {6.0 / 7, -5.0 / 7, 0}, {-6.0 / 7, -5.0 / 7, 0}, {1, 2.0 / 7, 0}}},
        {"gesture_low_scoop", "low scoop", 2,
         {{-1, -2.0 / 7, 0}, {-4.0 / 7, 6.0 / 7, 0}, {4.0 / 7, 6.0 / 7, 0}, {1, -2.0 / 7, 0}, {0, -5.0 / 7, 0}}},
        {"gesture_high_arc", "high arc", 2,
         {{-1, 0, 0}, {-1.0 / 2, -3.0 / 4, 0}, {1.0 / 2, -3.0 / 4, 0}, {1, 0, 0}, {0, 1.0 / 4, 0}}},
        {"gesture_corner_taps", "corner taps", 2,
         {{0, 0, 0},
          {-1, -5.0 / 7, 0},
          {0, 0, 0},
          {1, -5.0 / 7, 0},
          {0, 0, 0},
          {1, 5.0 / 7, 0},
          {0, 0, 0},
          {-1, 5.0 / 7, 0}}},
        {"gesture_diagonal_touch", "diagonal touch", 2,
         {{-1, 5.0 / 7, 0}, {0, 0, 0}, {1, -5.0 / 7, 0}, {0, 0, 0}, {5.0 / 7, 3.0 / 7, 0}}},
        {"gesture_box_return", "box and centre", 2,
         {{-1, 5.0 / 6, 0}, {-1, -5.0 / 6, 0}, {1, -5.0 / 6, 0}, {1, 5.0 / 6, 0}, {0, 0, 0}}},
        {"gesture_zigzag_lift", "zigzag lift", 2,
         {{-1, 5.0 / 7, 0}, {4.0 / 7, 1.0 / 7, 0}, {-4.0 / 7, -2.0 / 7, 0}, {1, -6.0 / 7, 0}, {0, 0, 0}}},
        {"gesture_duck_sway", "duck and sway", 2,
         {{-1, 0, 0},
          {-1.0 / 2, 9.0 / 14, 0},
          {0, 11.0 / 14, 0},
          {1, 0, 0},
          {1.0 / 2, -5.0 / 14, 0},
          {0, -3.0 / 7, 0}}},
        {"gesture_push_pull", "push and pull", 3,
         {{0, 0, 0}, {3.0 / 8, -1.0 / 4, 1}, {-3.0 / 8, 1.0 / 4, -3.0 / 4}, {5.0 / 8, 1.0 / 8, 0}}},
        {"gesture_reach_depth", "reach through depth", 3,
         {{-5.0 / 7, 3.0 / 7, 0}, {0, -6.0 / 7, 1}, {5.0 / 7, 3.0 / 7, 0}, {0, -3.0 / 7, -5.0 / 7}}},
        {"gesture_bow_turn", "bow and turn", 3,
         {{-1, 0, 0}, {0, 1, 7.0 / 12}, {1, 0, 0}, {0, -5.0 / 12, -3.0 / 4}}},
        {"gesture_heel_toe", nullptr, 2,
         {{0, 0, 0},
          {-8.0 / 13, 6.0 / 13, 0},
          {-1, -6.0 / 13, 0},
          {0, 0, 0},
          {8.0 / 13, 6.0 / 13, 0},
          {1, -6.0 / 13, 0}}},
        {"gesture_hop_answer", "hop and answer", 2,
         {{0, 0, 0}, {-6.0 / 7, -1, 0}, {-6.0 / 7, 0, 0}, {0, 0, 0}, {6.0 / 7, -4.0 / 7, 0}, {6.0 / 7, 0, 0}}},
        {"gesture_spiral_reach", "spiral reach", 3,
         {{0, 0, 0},
          {1.0 / 2, -1.0 / 2, 1.0 / 3},
          {1, 0, 2.0 / 3},
          {1.0 / 2, 1, 1},
          {-1, 1.0 / 2, 1.0 / 3},
          {-1.0 / 2, -5.0 / 6, 0}}},
        {"gesture_diamond_depth", "depth diamond", 3, {{0, -1, 0}, {1, 0, 1}, {0, 1, 0}, {-1, 0, -1}}},
    };
}

const char* const kHeelToeText =
    "An original single-point heel-toe abstract gesture. Abstract motion, not a full-body dance or "
    "biomechanical recording.";

}  // namespace

// Each study is a sum of sixteen pulses, one per stroke, centred 32 rows apart so that 16 * 32
// fills the 512-row period.
void stick_study_family(Collection& c) {
    constexpr int kPeriod = 512;
    for (int study = 0; study < 16; ++study) {
        const std::string first(kStudies[study]);
        // The hand test below takes any letter but 'R' as left, so a mistyped stroke would pass
        // unnoticed without this check; the length keeps m % 8 inside the string.
        require(first.size() == 8 && first.find_first_not_of("RL") == std::string::npos,
                "stick_study: strokes must be eight of R and L");
        struct Stroke {
            double centre;
            Row gesture;
        };
        std::vector<Stroke> strokes;
        for (int m = 0; m < 16; ++m) {
            // The inequality acts as an exclusive or: strokes 8 to 15 reread the same letters and
            // flip them. In "RLRRLRLL", stroke 0 is right and stroke 8, reading the same 'R', is
            // left.
            const bool right = (first[static_cast<std::size_t>(m % 8)] == 'R') != (m >= 8);
            const double h = right ? 1.0 : -1.0;
            // Every fourth stroke is accented. An unaccented right stroke peaks at x = 0.74 * 0.55
            // = 0.407 and y = -0.34 * 0.55 = -0.187.
            const double f = m % 4 == 0 ? 1.0 : 0.55;
            // The hand sets only the sign of x; y goes the same way for both, so the answer
            // mirrors the first half left to right.
            strokes.push_back({32.0 * m, Row{0.74 * f * h, -0.34 * f, 0.0}});
        }
        c.patterns.push_back(make_pattern("stick_study_" + two_digits(study + 1), kStudyText, kPeriod, 2,
                                          [strokes](int i) {
                                              Row r{0.0, 0.0, 0.0};
                                              for (const Stroke& s : strokes) {
                                                  const double w = pulse(i, s.centre, 12.0, kPeriod);
                                                  // Skipping an exact zero only saves work, as adding
                                                  // it would leave the sums unchanged.
                                                  if (w == 0.0) {
                                                      continue;
                                                  }
                                                  for (std::size_t a = 0; a < 3; ++a) {
                                                      r[a] += s.gesture[a] * w;
                                                  }
                                              }
                                              return r;
                                          }));
    }
}

void gesture_family(Collection& c) {
    constexpr int kPeriod = 512;
    for (const Gesture& g : gestures()) {
        const std::size_t k = g.poses.size();
        // These counts give 6, 7, 9 or 11 units in all. More than eight poses would read past
        // kLegUnits.
        require(k == 4 || k == 5 || k == 6 || k == 8, std::string(g.name) + ": needs 4, 5, 6 or 8 poses");
        double largest = 0.0;
        for (std::size_t j = 0; j < k; ++j) {
            // The modulo also compares the last pose with pose 0, so the closing leg has to move
            // as well.
            require(g.poses[j] != g.poses[(j + 1) % k], std::string(g.name) + ": two successive poses are equal");
            for (double v : g.poses[j]) {
                largest = std::max(largest, std::fabs(v));
            }
        }
        require(largest == 1.0, std::string(g.name) + ": the poses must reach magnitude 1");

        int units = 0;
        for (std::size_t j = 0; j < k; ++j) {
            units += kLegUnits[j];
        }
        // Rows per unit, generally not whole: four poses give 512 / 6 = 85.33, so knots may fall
        // between rows.
        const double unit = static_cast<double>(kPeriod) / units;
        // One eased lane per axis through the poses, closed back to pose 0.
        std::array<std::vector<Knot>, 3> lanes;
        // Units elapsed before pose j, advanced only after that pose's knots are stored.
        int reached = 0;
        for (std::size_t j = 0; j <= k; ++j) {
            const Row& pose = g.poses[j % k];
            // The closing knot takes the period itself rather than a product that could round off
            // it. Four poses put knots at 0, 170.67, 256, 426.67 and 512.
            const double time = j == k ? static_cast<double>(kPeriod) : reached * unit;
            for (std::size_t a = 0; a < 3; ++a) {
                // All axes share the knot times, so they leave and reach each pose together.
                lanes[a].push_back({time, pose[a]});
            }
            // There is no leg after the closing knot, and with eight poses kLegUnits[8] would lie
            // outside the array.
            if (j < k) {
                reached += kLegUnits[j];
            }
        }
        const std::string text = g.description ? gesture_text(g.description) : std::string(kHeelToeText);
        Pattern p = make_pattern(g.name, text, kPeriod, g.dimensions, [lanes](int i) {
            return Row{lane(lanes[0], i), lane(lanes[1], i), lane(lanes[2], i)};
        });
        // Still needed although the poses reach 1: a peak pose on a fractional knot is not sampled
        // exactly. It must precede the move below, which gives the rows away.
        normalise_peak(p.rows, 0.82);
        c.patterns.push_back(std::move(p));
    }
}

}  // namespace gen
