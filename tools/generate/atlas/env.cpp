// Phrase envelopes: sixteen eight-beat envelopes on y alone (x = z = 0), each a
// closed smootherstep level sequence through its knots. Stored as they are,
// without peak normalisation.
#include <string>
#include <vector>

#include "families.hpp"

namespace gen {
namespace {

// Eight beats of 64 pips each.
constexpr int kPeriod = 512;
const std::string kFrame = " over an eight-beat phrase; smooth, resting joins.";

// One envelope of the table. Two neighbouring knots at the same level make a hold, as in
// env_lift_hold_drop, which stays at -0.8 from pip 64 to 192.
struct Member {
    const char* name;
    const char* label;
    std::vector<Knot> knots;  // pip: level, closing at 512 on the first level
};

const std::vector<Member>& members() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<Member> list = {
        {"env_lift_hold_drop", "Lift, hold, settle",
         {{0, 0}, {64, -0.8}, {192, -0.8}, {256, 0.2}, {320, 0}, {512, 0}}},
        {"env_inhale_exhale", "Long inhale, short exhale",
         {{0, 0}, {320, -0.8}, {384, 0.1}, {448, 0}, {512, 0}}},
        {"env_triple_swell", "Three unequal swells",
         {{0, 0}, {64, -0.8}, {128, 0}, {192, -0.5}, {256, 0}, {384, -0.3}, {512, 0}}},
        {"env_rising_echo", "Rising echo ladder",
         {{0, 0}, {64, -0.25}, {128, 0}, {192, -0.5}, {256, 0}, {320, -0.8}, {384, 0}, {512, 0}}},
        {"env_falling_echo", "Falling echo ladder",
         {{0, 0}, {64, -0.8}, {128, 0}, {192, -0.45}, {256, 0}, {320, -0.15}, {512, 0}}},
        {"env_anticipation", "Backward anticipation",
         {{0, 0}, {64, 0.35}, {128, 0}, {192, -0.82}, {256, -0.82}, {384, 0.12}, {512, 0}}},
        {"env_plateau_scoop", "Plateau then scoop",
         {{0, 0}, {64, -0.7}, {256, -0.7}, {320, -0.3}, {384, 0.4}, {512, 0}}},
        {"env_hesitant", "Hesitant reach",
         {{0, 0}, {64, -0.3}, {128, -0.2}, {192, -0.5}, {256, -0.4}, {320, -0.8}, {512, 0}}},
        {"env_double_hold", "Two-height hold",
         {{0, 0}, {64, -0.4}, {192, -0.4}, {256, -0.8}, {384, -0.8}, {512, 0}}},
        {"env_swell_recoil", "Deep swell and recoil",
         {{0, 0}, {192, -0.8}, {256, 0.5}, {320, -0.2}, {384, 0.08}, {512, 0}}},
        {"env_late_release", "Late release",
         {{0, 0}, {256, -0.8}, {384, -0.8}, {448, 0.25}, {512, 0}}},
        {"env_split_attack", "Split attack",
         {{0, 0}, {32, -0.6}, {64, -0.2}, {128, -0.8}, {320, -0.2}, {512, 0}}},
        {"env_suspended", "Suspended answer",
         {{0, 0}, {64, -0.75}, {128, 0}, {256, 0}, {384, -0.55}, {448, -0.55}, {512, 0}}},
        {"env_valley_peaks", "Valley between peaks",
         {{0, 0}, {64, -0.7}, {192, -0.3}, {256, -0.82}, {384, 0.2}, {512, 0}}},
        {"env_four_breaths", "Four breathing accents",
         {{0, 0}, {64, -0.7}, {128, 0}, {192, -0.5}, {256, 0}, {320, -0.8}, {384, 0}, {448, -0.3}, {512, 0}}},
        {"env_return_stair", "Stepped soft recovery",
         {{0, 0}, {128, -0.8}, {192, -0.8}, {256, -0.5}, {320, -0.5}, {384, -0.2}, {448, -0.2}, {512, 0}}},
    };
    return list;
}

}  // namespace

// Checks each member's knots, splits them into times and levels, and appends one pattern per
// member to the collection in table order.
void env_family(Collection& c) {
    for (const Member& m : members()) {
        const std::string where = std::string(m.name) + ": ";
        // The size test comes first, so front() and back() aren't reached on an empty list. The
        // levels are compared exactly, which works because both ends are written as the same
        // literal in the table.
        require(m.knots.size() >= 2 && m.knots.front().time == 0 && m.knots.back().time == kPeriod &&
                    m.knots.back().value == m.knots.front().value,
                where + "knots must start at 0 and close on the first level at 512");
        std::vector<double> times;
        std::vector<double> levels;
        // The closing knot is left out: it only repeats the first level, and its time is passed on
        // as kPeriod. For env_inhale_exhale the five knots become times 0, 320, 384, 448 and
        // levels 0, -0.8, 0.1, 0.
        for (std::size_t k = 0; k + 1 < m.knots.size(); ++k) {
            times.push_back(m.knots[k].time);
            levels.push_back(m.knots[k].value);
        }
        // The lambda refers to times and levels, which live only for this pass of the loop, so it
        // has to be evaluated before the pass ends and must not be stored for later.
        c.patterns.push_back(make_pattern(m.name, std::string(m.label) + kFrame, kPeriod, 2, [&](int i) {
            return Row{0.0, level_sequence(times, levels, i, kPeriod), 0.0};
        }));
    }
}

}  // namespace gen
