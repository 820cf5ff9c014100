// rhythm_ family: trains of raised-cosine pulses on rhythmic grids.
//
// Every pattern is a list of events (centre, amplitude per axis, half-width);
// the pulses of an axis add. Unless a rule says otherwise, x pulses alternate
// in sign (+1 at the first centre of the cycle, running on across repeated
// bars) and y pulses point downward.
#include <string>
#include <vector>

#include "families.hpp"

namespace gen {
namespace {

struct Event {
    double centre;
    double ax, ay, az;
    double half_width;
};

// The row at pip i of a train of events over a cycle of n pips.
Row render(const std::vector<Event>& events, int i, int n) {
    Row r{0.0, 0.0, 0.0};
    for (const Event& e : events) {
        const double w = pulse(i, e.centre, e.half_width, n);
        r[0] += e.ax * w;
        r[1] += e.ay * w;
        r[2] += e.az * w;
    }
    return r;
}

Pattern train(const std::string& name, const std::string& description, int period, int dimensions,
              std::vector<Event> events) {
    return make_pattern(name, description, period, dimensions,
                        [events = std::move(events), period](int i) { return render(events, i, period); });
}

// Euclidean onsets E(k, n): step s carries an onset when (s k) mod n < k.
std::vector<int> euclid(int k, int n) {
    std::vector<int> steps;
    for (int s = 0; s < n; ++s) {
        if ((s * k) % n < k) {
            steps.push_back(s);
        }
    }
    return steps;
}

// +1, -1, +1, ... for the j-th pulse of an alternating train.
double alternate(std::size_t j) { return j % 2 == 0 ? 1.0 : -1.0; }

void require_row(const Pattern& p, int pip, double x, double y, double z) {
    const Row& r = p.rows[static_cast<std::size_t>(pip)];
    require(round12(r[0]) == x && round12(r[1]) == y && round12(r[2]) == z,
            p.name + ": row " + std::to_string(pip) + " should be (" + text12(x) + ", " + text12(y) + ", " +
                text12(z) + ") but is (" + text12(r[0]) + ", " + text12(r[1]) + ", " + text12(r[2]) + ")");
}

// Onsets of E(k, 16) on a grid of 16 pips, played in both halves of a
// 512-pip cycle with one alternation running through both halves; steps
// divisible by 4 are accented (factor 1.0), the others take 0.72.
std::vector<Event> sixteen_step_halves(int k) {
    std::vector<Event> events;
    const std::vector<int> steps = euclid(k, 16);
    for (int half = 0; half < 2; ++half) {
        for (int s : steps) {
            const double factor = s % 4 == 0 ? 1.0 : 0.72;
            const double sign = alternate(events.size());
            events.push_back({256.0 * half + 16.0 * s, sign * (0.76 * factor), -0.3 * factor, 0.0, 12.0});
        }
    }
    return events;
}

// Accent groups on an eighth-note grid: centres with their factors.
std::vector<Event> groups(const std::vector<double>& centres, const std::vector<double>& factors, double ax,
                          double ay) {
    std::vector<Event> events;
    for (std::size_t j = 0; j < centres.size(); ++j) {
        events.push_back({centres[j], alternate(j) * (ax * factors[j]), ay * factors[j], 0.0, 16.0});
    }
    return events;
}

// x: nx pulses of 0.72 over the 512-pip cycle; y: eight pulses of 0.68 on
// the beats; both trains alternate, starting with +1 at pip 0.
std::vector<Event> lateral_against_vertical(int nx) {
    std::vector<Event> events;
    for (int j = 0; j < nx; ++j) {
        events.push_back({512.0 * j / nx, alternate(static_cast<std::size_t>(j)) * 0.72, 0.0, 0.0, 12.0});
    }
    for (int j = 0; j < 8; ++j) {
        events.push_back({64.0 * j, 0.0, alternate(static_cast<std::size_t>(j)) * 0.68, 0.0, 12.0});
    }
    return events;
}

}  // namespace

void rhythm_initial(Collection& c) {
    {
        std::vector<Event> ev;
        for (int s : euclid(3, 8)) {
            ev.push_back({32.0 * s, alternate(ev.size()) * 0.8, -0.3, 0.0, 12.0});
        }
        c.patterns.push_back(train("rhythm_euclid_3_8",
                                   "3 evenly distributed onsets on a 8-step grid. Alternating lateral gestures.",
                                   256, 2, ev));
        const Pattern& p = c.patterns.back();
        require_row(p, 0, 0.8, -0.3, 0.0);
        require_row(p, 96, -0.8, -0.3, 0.0);
    }
    {
        std::vector<Event> ev;
        for (int s : euclid(5, 12)) {
            ev.push_back({256.0 * s / 12, alternate(ev.size()) * 0.8, -0.3, 0.0, 12.0});
        }
        c.patterns.push_back(train("rhythm_euclid_5_12",
                                   "5 evenly distributed onsets on a 12-step grid. Alternating lateral gestures.",
                                   256, 2, ev));
        const Pattern& p = c.patterns.back();
        require_row(p, 0, 0.8, -0.3, 0.0);
        require_row(p, 64, -0.8, -0.3, 0.0);
        // The centre at 106.67 falls between pips: its largest sample stays below 0.8.
        const double at107 = round12(p.rows[107][0]);
        require(at107 > 0.798 && at107 < 0.799,
                "rhythm_euclid_5_12: row 107 x should be 0.798..., is " + text12(at107));
    }
    {
        std::vector<Event> ev;
        for (int j = 0; j < 3; ++j) {
            ev.push_back({256.0 * j / 3, 0.78, 0.0, 0.0, 24.0});
        }
        ev.push_back({0.0, 0.0, 0.78, 0.0, 24.0});
        ev.push_back({128.0, 0.0, 0.78, 0.0, 24.0});
        c.patterns.push_back(train(
            "rhythm_three_two",
            "Three horizontal gestures interlock with two vertical gestures in one four-beat cycle.", 256, 2, ev));
    }
    c.patterns.push_back(train(
        "rhythm_half_time",
        "A strong downbeat, snare-like accent on beat three, and smaller offbeat shuffles.", 256, 2,
        {{0.0, 0.0, 0.85, 0.0, 16.0},
         {96.0, 0.0, 0.4675, 0.0, 16.0},
         {128.0, 0.85, -0.25, 0.0, 16.0},
         {224.0, -0.4, -0.1, 0.0, 12.0}}));
}

void rhythm_expansion(Collection& c) {
    c.patterns.push_back(train(
        "rhythm_five_four",
        "5 lateral hits against four vertical hits per four beats; two bars preserve alternating directions.", 512,
        2, lateral_against_vertical(10)));
    c.patterns.push_back(train(
        "rhythm_seven_four",
        "7 lateral hits against four vertical hits per four beats; two bars preserve alternating directions.", 512,
        2, lateral_against_vertical(14)));
    c.patterns.push_back(train(
        "rhythm_euclid_7_16",
        "7 evenly distributed onsets on a sixteen-step grid, repeated with alternating sides over eight beats.",
        512, 2, sixteen_step_halves(7)));
    c.patterns.push_back(train(
        "rhythm_euclid_5_16",
        "5 evenly distributed onsets on a sixteen-step grid, repeated with alternating sides over eight beats.",
        512, 2, sixteen_step_halves(5)));
    {
        const Pattern& p = c.patterns.back();
        const int full[] = {0, 64, 256, 320};
        const double full_sign[] = {1, -1, -1, 1};
        for (int k = 0; k < 4; ++k) {
            require_row(p, full[k], full_sign[k] * 0.76, -0.3, 0.0);
        }
        const int small[] = {112, 160, 208, 368, 416, 464};
        const double small_sign[] = {1, -1, 1, -1, 1, -1};
        for (int k = 0; k < 6; ++k) {
            require_row(p, small[k], small_sign[k] * 0.5472, -0.216, 0.0);  // 0.72 of full size
        }
    }
    {
        std::vector<Event> ev;
        for (int b = 0; b < 4; ++b) {
            const double side = b < 2 ? 1.0 : -1.0;
            ev.push_back({64.0 * b, side * (0.78 * 1.0), -0.3 * 1.0, 0.0, 8.0});
            ev.push_back({64.0 * b + 128.0 / 3, side * (0.78 * 0.6), -0.3 * 0.6, 0.0, 8.0});
        }
        c.patterns.push_back(train("rhythm_swung_answer",
                                   "A two-to-one swung call on the right, answered on the left; four beats and "
                                   "eight peak-aligned gestures.",
                                   256, 2, ev));
    }
    c.patterns.push_back(
        train("rhythm_group_332",
              "Groups of three, three, and two eighth notes. Six alternating accents make an eight-beat loop.", 512,
              2, groups({0, 96, 192, 256, 352, 448}, {1, 0.72, 0.86, 1, 0.72, 0.86}, 0.76, -0.38)));
    c.patterns.push_back(
        train("rhythm_group_223",
              "Two 7/8 bars grouped as 2+2+3 eighth notes: a seven-quarter-note loop, not forced into four beats.",
              448, 2, groups({0, 64, 128, 224, 288, 352}, {1, 0.7, 0.85, 1, 0.7, 0.85}, 0.74, -0.4)));
    {
        std::vector<Event> ev;
        for (int j = 0; j < 3; ++j) {
            ev.push_back({512.0 * j / 3, 0.7, 0.0, 0.0, 24.0});
        }
        for (int j = 0; j < 4; ++j) {
            ev.push_back({128.0 * j, 0.0, -0.7, 0.0, 24.0});
        }
        for (int j = 0; j < 5; ++j) {
            ev.push_back({512.0 * j / 5, 0.0, 0.0, 0.55, 24.0});
        }
        c.patterns.push_back(train(
            "rhythm_three_four_five",
            "Three X, four Y, and five Z gestures share an eight-beat phrase, with exact rational peak times.", 512,
            3, ev));
    }
}

}  // namespace gen
