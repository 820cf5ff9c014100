// groove_ family: two-bar excerpts of a drummed funk groove (period 512,
// x and y), each once as performed and once with the same hits quantised to
// sixteenths (16 pips).
//
// An excerpt is a list of drum hits: kick, snare, accent, closed hi-hat
// (every eighth, swinging sides), open hi-hat and ghost notes. A hit is
// written as its sixteenth and its performed offset from it in pips; the
// performed excerpt places each hit at its performed time, the quantised one
// at the nearest multiple of 16 pips to that time. Each voice moves the
// figure by its own x and y weights (times the hit's velocity) as a
// raised-cosine pulse of its own half-width, and a slow sway (two cycles per
// loop) runs underneath. Each axis is then scaled onto the range measured
// for that table and shaped by a tone exponent: with u the excursion in
// [0, 1] between the lowest and highest row, the stored value is
// lo + (hi - lo) u^gamma. The exponents are tuned constants that put each
// axis mean on its measured value; min, max and mean are checked below.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "families.hpp"

namespace gen {
namespace {

constexpr int kPeriod = 512;
constexpr double kSixteenth = 16.0;
constexpr double kSway = 0.04;

enum Voice { kick, snare, accent, hat, open_hat, ghost, voice_count };

struct VoiceWeights {
    double x, y;             // sideways and vertical weight of a full-velocity hit
    double width_x, width_y; // pulse half-widths in pips
};

struct Hit {
    int sixteenth;   // 0 to 31 over the two bars
    double offset;   // performed time minus the sixteenth, in pips
    Voice voice;
    double velocity;
};

// Measured facts of one axis of one table.
struct AxisFacts {
    double lo, hi, mean;
    double gamma;  // tuned tone exponent that meets `mean`
};

struct Excerpt {
    VoiceWeights voices[voice_count];
    std::vector<Hit> hits;
};

double performed_time(const Hit& h) { return kSixteenth * h.sixteenth + h.offset; }

// The nearest sixteenth to a time, wrapped into the cycle.
double quantised_time(double t) {
    const double q = kSixteenth * std::floor(t / kSixteenth + 0.5);
    return std::fmod(q + kPeriod, kPeriod);
}

// Closed hi-hats on every eighth, accented on the beats; their sideways
// weight alternates sides from eighth to eighth.
std::vector<Hit> hats(const double (&offsets)[16]) {
    std::vector<Hit> h;
    for (int k = 0; k < 16; ++k) {
        const int s = 2 * k;
        h.push_back({s, offsets[k], hat, s % 4 == 0 ? 0.9 : 0.6});
    }
    return h;
}

std::vector<double> raw_axis(const Excerpt& e, bool quantised, int axis) {
    std::vector<double> r(kPeriod, 0.0);
    for (int i = 0; i < kPeriod; ++i) {
        double v = 0.0;
        for (const Hit& h : e.hits) {
            const double t = performed_time(h);
            const double centre = quantised ? quantised_time(t) : std::fmod(t + kPeriod, kPeriod);
            const VoiceWeights& w = e.voices[h.voice];
            double a = axis == 0 ? w.x : w.y;
            if (h.voice == hat && axis == 0 && (h.sixteenth / 2) % 2 != 0) {
                a = -a;
            }
            v += h.velocity * a * pulse(i, centre, axis == 0 ? w.width_x : w.width_y, kPeriod);
        }
        r[static_cast<std::size_t>(i)] = v + kSway * std::sin(two_pi * 2 * i / kPeriod + axis * pi / 2);
    }
    return r;
}

std::vector<double> shaped_axis(const std::vector<double>& r, const AxisFacts& f) {
    const double rmin = *std::min_element(r.begin(), r.end());
    const double rmax = *std::max_element(r.begin(), r.end());
    std::vector<double> out;
    for (double v : r) {
        const double u = (v - rmin) / (rmax - rmin);
        out.push_back(f.lo + (f.hi - f.lo) * std::pow(u, f.gamma));
    }
    return out;
}

long millionths(double v) { return std::lround(v * 1e6); }

void check_axis(const Pattern& p, int axis, const AxisFacts& f) {
    const std::string where = p.name + " " + "xy"[axis] + ": ";
    double lo = 1.0, hi = -1.0, sum = 0.0;
    for (const Row& row : p.rows) {
        const double v = round12(row[static_cast<std::size_t>(axis)]);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        sum += v;
    }
    const double mean = sum / kPeriod;
    require(millionths(lo) == millionths(f.lo), where + "minimum should read " + text12(f.lo) + ", is " + text12(lo));
    require(millionths(hi) == millionths(f.hi), where + "maximum should read " + text12(f.hi) + ", is " + text12(hi));
    require(millionths(mean) == millionths(f.mean),
            where + "mean should read " + text12(f.mean) + ", is " + text12(mean));
    const double close = std::fabs(round12(p.rows.back()[static_cast<std::size_t>(axis)]) -
                                   round12(p.rows.front()[static_cast<std::size_t>(axis)]));
    require(close <= 0.02, where + "row 511 should lie within 0.02 of row 0, lies " + text12(close) + " away");
}

void check_peak_at(const Pattern& p, int pip) {
    std::size_t at = 0;
    for (std::size_t i = 1; i < p.rows.size(); ++i) {
        if (round12(p.rows[i][0]) > round12(p.rows[at][0])) {
            at = i;
        }
    }
    require(round12(p.rows[at][0]) == 1.0 && static_cast<int>(at) == pip,
            p.name + ": x should peak at 1.0 on pip " + std::to_string(pip) + ", peaks at " +
                text12(p.rows[at][0]) + " on pip " + std::to_string(at));
}

void check_hits(const std::string& name, const Excerpt& e) {
    int off_grid = 0;
    for (const Hit& h : e.hits) {
        const double t = performed_time(h);
        // Every performed hit lies nearer to its own sixteenth than to any other.
        require(quantised_time(t) == std::fmod(kSixteenth * h.sixteenth, kPeriod),
                name + ": the hit on sixteenth " + std::to_string(h.sixteenth) + " is played too far away");
        off_grid += h.offset != 0.0 ? 1 : 0;
    }
    require(off_grid * 10 >= static_cast<int>(e.hits.size()) * 9,
            name + ": the performed hits should sit off the grid");
}

// Largest difference over pips and axes between the played and the grid table.
void check_moves(const Pattern& played, const Pattern& grid) {
    double most = 0.0;
    for (std::size_t i = 0; i < played.rows.size(); ++i) {
        for (std::size_t a = 0; a < 2; ++a) {
            most = std::max(most, std::fabs(round12(played.rows[i][a]) - round12(grid.rows[i][a])));
        }
    }
    require(most > 0.25 && most <= 0.35, played.name + " and " + grid.name +
                                            " should differ by up to 0.35 where a hit moved; they differ by " +
                                            text12(most));
}

Pattern render_table(const std::string& name, const std::string& description, const Excerpt& e, bool quantised,
                     const AxisFacts& fx, const AxisFacts& fy) {
    const std::vector<double> x = shaped_axis(raw_axis(e, quantised, 0), fx);
    const std::vector<double> y = shaped_axis(raw_axis(e, quantised, 1), fy);
    Pattern p = make_pattern(name, description, kPeriod, 2, [&](int i) {
        return Row{x[static_cast<std::size_t>(i)], y[static_cast<std::size_t>(i)], 0.0};
    });
    check_axis(p, 0, fx);
    check_axis(p, 1, fy);
    return p;
}

// Excerpt A (source beats 4 to 12): backbeat snares laid back by about 3 pips,
// a syncopated kick, ghost notes around the backbeats and one open hi-hat.
Excerpt excerpt_a() {
    Excerpt e;
    e.voices[kick] = {-0.027, -0.40, 12, 10};
    e.voices[snare] = {0.631, 0.444, 10, 14};
    e.voices[accent] = {0.0, 0.0, 10, 10};  // not played in this excerpt
    e.voices[hat] = {0.079, 0.0, 6, 6};
    e.voices[open_hat] = {-0.189, 0.0, 10, 10};
    e.voices[ghost] = {0.197, 0.211, 8, 8};
    e.hits = hats({0.6, 1.2, 0.8, 1.0, 0.9, -0.4, 0.4, 1.1, 0.5, 1.6, 0.6, 1.3, 0.5, 0.2, 0.4, 1.8});
    const std::vector<Hit> rest = {
        {0, -0.4, kick, 1.0},    {3, 1.2, kick, 0.7},   {6, 1.3, kick, 0.8},    {10, -0.8, kick, 0.75},
        {16, -0.8, kick, 0.95},  {19, 1.0, kick, 0.7},  {22, 0.5, kick, 0.8},   {27, 0.9, kick, 0.7},
        {4, 2.7, snare, 0.92},   {12, 2.6, snare, 1.0}, {20, 3.0, snare, 0.93}, {28, 2.6, snare, 0.95},
        {7, 1.9, ghost, 0.5},    {9, 2.4, ghost, 0.45}, {13, -5.8, ghost, 0.55}, {15, 2.0, ghost, 0.5},
        {23, 1.5, ghost, 0.5},   {25, 2.6, ghost, 0.45}, {31, 1.7, ghost, 0.5}, {30, -1.6, open_hat, 1.0}};
    e.hits.insert(e.hits.end(), rest.begin(), rest.end());
    return e;
}

// Excerpt B (source beats 36 to 44): two big accents, one dead on the second
// beat and one dragged 1.5 pips behind the last sixteenth of the first bar,
// with busier kicks and ghost notes.
Excerpt excerpt_b() {
    Excerpt e;
    e.voices[kick] = {-0.087, -0.529, 12, 10};
    e.voices[snare] = {0.701, 0.304, 10, 14};
    e.voices[accent] = {1.0, 0.318, 10, 14};
    e.voices[hat] = {-0.053, 0.036, 6, 6};
    e.voices[open_hat] = {-0.309, 0.044, 10, 10};
    e.voices[ghost] = {0.201, 0.214, 8, 8};
    e.hits = hats({0.1, 0.6, 1.0, 0.9, 0.5, 1.4, 0.9, -0.3, 1.2, 0.4, 0.3, 0.7, 0.6, 1.3, 0.1, -6.0});
    const std::vector<Hit> rest = {
        {0, -0.4, kick, 1.0},     {6, -1.6, kick, 0.8},    {9, -2.2, kick, 0.75},   {14, 0.4, kick, 0.7},
        {16, 0.8, kick, 0.95},    {19, 2.8, kick, 0.75},   {24, -1.3, kick, 0.8},   {26, 1.6, kick, 0.7},
        {4, 0.0, accent, 1.0},    {15, 1.5, accent, 1.0115}, {12, 2.4, snare, 0.95}, {20, 2.5, snare, 1.0},
        {28, 2.7, snare, 0.92},   {7, 2.2, ghost, 0.5},    {13, -6.3, ghost, 0.5},  {21, -5.6, ghost, 0.55},
        {23, 2.0, ghost, 0.45},   {27, 1.4, ghost, 0.5},   {29, 2.9, ghost, 0.45},  {31, 1.1, ghost, 0.5},
        {30, -1.6, open_hat, 0.9}};
    e.hits.insert(e.hits.end(), rest.begin(), rest.end());
    return e;
}

}  // namespace

void groove_family(Collection& c) {
    const Excerpt a = excerpt_a();
    const Excerpt b = excerpt_b();
    check_hits("groove excerpt A", a);
    check_hits("groove excerpt B", b);

    c.patterns.push_back(render_table("groove_a_played",
                                      "Two-bar funk excerpt A (4–12 source beats), performed microtiming.", a,
                                      false, {-0.220435, 0.674498, 0.065502, 1.002936319889130},
                                      {-0.305881, 0.485902, 0.051898, 1.000813149016383}));
    c.patterns.push_back(render_table(
        "groove_a_grid", "Two-bar funk excerpt A (4–12 source beats), same hits quantised to sixteenths.", a, true,
        {-0.220472, 0.648819, 0.065502, 0.999817382191304}, {-0.306614, 0.468031, 0.051898, 0.981470226796403}));
    c.patterns.push_back(render_table("groove_b_played",
                                      "Two-bar funk excerpt B (36–44 source beats), performed microtiming.", b,
                                      false, {-0.306504, 1.0, 0.068098, 0.999190771920086},
                                      {-0.428659, 0.419079, 0.030045, 1.031024137982754}));
    c.patterns.push_back(render_table(
        "groove_b_grid", "Two-bar funk excerpt B (36–44 source beats), same hits quantised to sixteenths.", b,
        true, {-0.283083, 1.0, 0.062894, 1.003189364770871}, {-0.412142, 0.37708, 0.027749, 0.974720688637884}));

    const std::size_t n = c.patterns.size();
    check_moves(c.patterns[n - 4], c.patterns[n - 3]);
    check_moves(c.patterns[n - 2], c.patterns[n - 1]);
    check_peak_at(c.patterns[n - 2], 64);
    check_peak_at(c.patterns[n - 1], 240);
}

}  // namespace gen
