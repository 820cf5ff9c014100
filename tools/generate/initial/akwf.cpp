// akwf_ family: single-cycle waveforms of 256 samples slowed to a four-beat
// loop (x only).
//
// Each waveform is drawn here as a smooth periodic curve through a few knots:
// a monotone piecewise cubic (Fritsch-Carlson slopes, cyclic), so that every
// stretch between two knots rises or falls without overshoot and a knot that
// is higher or lower than both neighbours is an exact extreme of the sampled
// cycle. One knot value per waveform is a tuned constant that makes the drawn
// curve mean-free. The stored table is the drawn curve with its mean removed,
// scaled so that its largest magnitude is exactly 0.85.
//
// The measured shape of each waveform (values at given pips to 3 decimals,
// extremes, zero crossings, rising and falling stretches) is checked below,
// so a change to a knot that breaks the shape stops the build.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "families.hpp"

namespace gen {
namespace {

constexpr int kPeriod = 256;

// Monotone cubic through periodic knots (times strictly increasing within
// [0, n)). Slopes: zero where the neighbouring secants change sign (or one is
// zero), else the weighted harmonic mean of the two secants.
class PeriodicMonotoneCubic {
public:
    PeriodicMonotoneCubic(std::vector<Knot> knots, double n) : knots_(std::move(knots)), n_(n) {
        const std::size_t k = knots_.size();
        require(k >= 2, "akwf: a waveform needs at least two knots");
        for (std::size_t j = 0; j < k; ++j) {
            require(knots_[j].time >= 0.0 && knots_[j].time < n_, "akwf: knot time outside the cycle");
            require(j == 0 || knots_[j].time > knots_[j - 1].time, "akwf: knot times must increase");
        }
        h_.resize(k);
        d_.resize(k);
        for (std::size_t j = 0; j < k; ++j) {
            const Knot& a = knots_[j];
            const Knot& b = knots_[(j + 1) % k];
            h_[j] = (j + 1 < k ? b.time : b.time + n_) - a.time;
            d_[j] = (b.value - a.value) / h_[j];
        }
        m_.resize(k);
        for (std::size_t j = 0; j < k; ++j) {
            const std::size_t p = (j + k - 1) % k;
            const double dp = d_[p];
            const double dn = d_[j];
            if (dp * dn <= 0.0) {
                m_[j] = 0.0;
            } else {
                const double w1 = 2.0 * h_[j] + h_[p];
                const double w2 = h_[j] + 2.0 * h_[p];
                m_[j] = (w1 + w2) / (w1 / dp + w2 / dn);
            }
        }
    }

    double operator()(double i) const {
        const std::size_t k = knots_.size();
        double t = i < knots_[0].time ? i + n_ : i;  // before the first knot: the wrapping segment
        std::size_t j = k - 1;
        for (std::size_t q = 0; q + 1 < k; ++q) {
            if (t >= knots_[q].time && t < knots_[q + 1].time) {
                j = q;
                break;
            }
        }
        const double s = (t - knots_[j].time) / h_[j];
        const double s2 = s * s;
        const double s3 = s2 * s;
        const double h00 = 2.0 * s3 - 3.0 * s2 + 1.0;
        const double h10 = s3 - 2.0 * s2 + s;
        const double h01 = -2.0 * s3 + 3.0 * s2;
        const double h11 = s3 - s2;
        const std::size_t e = (j + 1) % k;
        return h00 * knots_[j].value + h10 * h_[j] * m_[j] + h01 * knots_[e].value + h11 * h_[j] * m_[e];
    }

private:
    std::vector<Knot> knots_;
    double n_;
    std::vector<double> h_, d_, m_;
};

// The measured shape of a waveform, as stored (after rounding).
struct Shape {
    std::vector<std::pair<int, double>> values;    // pip, value to 3 decimals
    int max_pip;                                   // largest value
    int min_pip;                                   // smallest value
    std::vector<int> sign_changes;                 // x[p] and x[p + 1] differ in sign
    std::vector<std::pair<int, int>> rising;       // strictly rising from .first to .second
    std::vector<std::pair<int, int>> falling;      // strictly falling from .first to .second
};

std::string at(const std::string& name, int pip) { return name + ": pip " + std::to_string(pip); }

long thousandths(double v) { return std::lround(v * 1000.0); }

void check_shape(const Pattern& p, const Shape& s) {
    std::vector<double> x;
    for (const Row& r : p.rows) {
        x.push_back(round12(r[0]));
    }
    double sum = 0.0;
    double peak = 0.0;
    for (double v : x) {
        sum += v;
        peak = std::max(peak, std::fabs(v));
    }
    require(std::fabs(sum) < 1e-9, p.name + ": x values should sum to 0, sum to " + text12(sum));
    require(peak == 0.85, p.name + ": largest magnitude should be exactly 0.85, is " + text12(peak));

    for (const auto& [pip, value] : s.values) {
        require(thousandths(x[static_cast<std::size_t>(pip)]) == thousandths(value),
                at(p.name, pip) + " should read " + text12(value) + " to 3 decimals, is " +
                    text12(x[static_cast<std::size_t>(pip)]));
    }
    const auto hi = std::max_element(x.begin(), x.end());
    const auto lo = std::min_element(x.begin(), x.end());
    require(hi - x.begin() == s.max_pip,
            p.name + ": maximum should be at pip " + std::to_string(s.max_pip) + ", is at " +
                std::to_string(hi - x.begin()));
    require(lo - x.begin() == s.min_pip,
            p.name + ": minimum should be at pip " + std::to_string(s.min_pip) + ", is at " +
                std::to_string(lo - x.begin()));

    std::vector<int> changes;
    for (int i = 0; i + 1 < kPeriod; ++i) {
        const double a = x[static_cast<std::size_t>(i)];
        const double b = x[static_cast<std::size_t>(i + 1)];
        require(a != 0.0, at(p.name, i) + " is exactly 0; crossings must fall between pips");
        if ((a < 0.0) != (b < 0.0)) {
            changes.push_back(i);
        }
    }
    std::string listed;
    for (int c : changes) {
        listed += " " + std::to_string(c);
    }
    require(changes == s.sign_changes, p.name + ": unexpected sign changes after pips" + listed);

    for (const auto& [from, to] : s.rising) {
        for (int i = from; i < to; ++i) {
            require(x[static_cast<std::size_t>(i + 1)] > x[static_cast<std::size_t>(i)],
                    at(p.name, i + 1) + " should rise");
        }
    }
    for (const auto& [from, to] : s.falling) {
        for (int i = from; i < to; ++i) {
            require(x[static_cast<std::size_t>(i + 1)] < x[static_cast<std::size_t>(i)],
                    at(p.name, i + 1) + " should fall");
        }
    }
}

void add_waveform(Collection& c, const std::string& name, const std::string& description,
                  std::vector<Knot> knots, const Shape& shape) {
    const PeriodicMonotoneCubic curve(std::move(knots), kPeriod);
    Rows rows = tabulate(kPeriod, [&curve](int i) { return Row{curve(i), 0.0, 0.0}; });
    double mean = 0.0;
    for (const Row& r : rows) {
        mean += r[0];
    }
    mean /= kPeriod;
    for (Row& r : rows) {
        r[0] -= mean;
    }
    normalise_peak(rows, 0.85);
    c.patterns.push_back(Pattern{name, description, kPeriod, 1, std::move(rows)});
    check_shape(c.patterns.back(), shape);
}

}  // namespace

void akwf_family(Collection& c) {
    // A rounded saw: a broad rounded crest, a long fall and a quicker climb
    // out of the trough. The knot at pip 190 balances the crest against the
    // trough (mean-free curve).
    add_waveform(c, "akwf_round_saw",
                 "AKWF_R_asym_saw_05_256.h: an actual CC0 waveform slowed to a four-beat position loop.",
                 {{0, 0.007},
                  {48, 0.588},
                  {92, 0.46},
                  {137.5, 0.0},
                  {190, -0.47599104551776494},
                  {232, -0.85},
                  {255, -0.024}},
                 {{{0, 0.007}, {48, 0.588}, {232, -0.85}, {255, -0.024}},
                  48,
                  232,
                  {137},
                  {{0, 48}, {232, 255}},
                  {{48, 232}}});

    // A saw with a quick return: the jump out of the trough runs across the
    // loop point and settles on the crest at pip 15 (its steepest steps, just
    // after pip 0, are steeper than the step across the loop point), then a
    // long, slightly bowed fall. The knot at pip 70 makes the curve mean-free.
    add_waveform(c, "akwf_quick_return",
                 "AKWF_R_asym_saw_15_256.h: an actual CC0 waveform slowed to a four-beat position loop.",
                 {{0, 0.05}, {3, 0.62}, {15, 0.85}, {70, 0.5310531775421012}, {123.5, 0.0}, {248, -0.808}, {255, -0.137}},
                 {{{0, 0.050}, {15, 0.85}, {248, -0.808}, {255, -0.137}},
                  15,
                  248,
                  {123},
                  {{0, 15}, {248, 255}},
                  {{15, 248}}});

    // Eight lobes of unequal width and height, crossing zero half-way between
    // pips. The crest of the lobe at pip 194 makes the curve mean-free.
    add_waveform(c, "akwf_multi_lobe",
                 "AKWF_0001_256.h: an actual CC0 waveform slowed to a four-beat position loop.",
                 {{11, 0.85},
                  {22.5, 0.0},
                  {33, -0.42},
                  {44.5, 0.0},
                  {61, 0.55},
                  {78.5, 0.0},
                  {100, -0.50},
                  {121.5, 0.0},
                  {135, 0.38},
                  {149.5, 0.0},
                  {161, -0.662},
                  {176.5, 0.0},
                  {194, 0.4795517014933981},
                  {212.5, 0.0},
                  {234, -0.36},
                  {255.5, 0.0}},
                 {{{11, 0.85}, {161, -0.662}},
                  11,
                  161,
                  {22, 44, 78, 121, 149, 176, 212},
                  {{0, 11}},
                  {{11, 33}}});

    // Two flattened plateaus, low then high, joined by a steep rise through
    // zero. The knot at pip 75 sets how early the low plateau is reached
    // (mean-free curve).
    add_waveform(c, "akwf_plateau", "AKWF_0010_256.h: an actual CC0 waveform slowed to a four-beat position loop.",
                 {{0, -0.007},
                  {35, -0.50},
                  {75, -0.8187839355643332},
                  {101, -0.847},
                  {118, -0.70},
                  {132.5, 0.0},
                  {150, 0.78},
                  {174, 0.85},
                  {205, 0.80},
                  {235, 0.45},
                  {255, 0.013}},
                 {{{0, -0.007}, {101, -0.847}, {174, 0.85}, {255, 0.013}},
                  174,
                  101,
                  {132},
                  {{101, 174}},
                  {{0, 101}, {174, 255}}});
}

}  // namespace gen
