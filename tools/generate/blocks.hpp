// Building blocks shared by every family of tabulated patterns.
//
// A family source file turns its rule into raw rows with these helpers; the
// emitter rounds each value to 12 decimal places and writes it out, and the
// checks hold every table to the invariants of the table form.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace gen {

constexpr double pi = 3.141592653589793;
constexpr double two_pi = 6.283185307179586;

using Row = std::array<double, 3>;
using Rows = std::vector<Row>;

struct Pattern {
    std::string name;
    std::string description;
    int period = 0;
    int dimensions = 0;
    Rows rows;  // raw values; rounded when the collection is finished
};

struct Collection {
    std::string key;        // file stem: initial, expansion, ...
    std::string space;      // C++ namespace: velmora_initial, ...
    std::vector<Pattern> patterns;
};

// A failed rule or fact: the generator reports it and the build stops.
struct GenerationError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws GenerationError with `what` unless `ok`.
void require(bool ok, const std::string& what);

// Rows i = 0 .. n-1 of f(i).
Rows tabulate(int n, const std::function<Row(int)>& f);

// Rounds to 12 decimal places through the shortest faithful text, the same
// text the emitter writes; negative zero becomes zero.
double round12(double v);
std::string text12(double v);

// Rounds to `places` decimals, for checking facts stated at that precision.
double round_to(double v, int places);

// Smoothstep 3t^2 - 2t^3 and smootherstep 6t^5 - 15t^4 + 10t^3, the latter
// evaluated as t^3 (t (6t - 15) + 10).
double smoothstep(double t);
double smootherstep(double t);

// Signed distance from c to i around a cycle of n pips, in (-n/2, n/2].
double circular_distance(double i, double c, double n);

// Raised-cosine pulse weight at i: 0.5 + 0.5 cos(pi d / w) within |d| < w of
// the centre c (circular distance over n), else 0. Peaks at 1 on its centre.
double pulse(double i, double c, double w, double n);

// Eased keyframe lane: knots (time, value) with the first at 0 and the last at
// the period (repeating the first value); between knots the value moves by
// `ease` (smootherstep unless a rule names another). Knot times may be real.
struct Knot {
    double time;
    double value;
};
using Easing = double (*)(double);
double lane(const std::vector<Knot>& knots, double i, Easing ease = smootherstep);

// Closed tour of stops with straight legs eased by smootherstep: stops[j] is
// reached at the real pip times[j] (times[0] = 0, increasing, all below
// `period`) and the last stop moves back to stops[0] at `period`. A pip i with
// T0 <= i < T1 on the leg from A to B holds A + (B - A) e((i - T0) / (T1 - T0));
// a leg between equal stops holds its stop.
struct Tour {
    Rows stops;
    std::vector<double> times;
    double period;

    Row at(double i) const;
};

// Closed level sequence: levels[j] held at times[j] (times[0] = 0, strictly
// increasing, all below n) and eased by smootherstep to the next level; the
// last level returns to levels[0] at n.
double level_sequence(const std::vector<double>& times, const std::vector<double>& levels, double i,
                      double n);

// Accent pulses of the rhythmic families: a pulse of total width W peaks at a
// real time t0 and rises over the fraction r of W before it and falls over the
// rest after it, shaped by h:
//   -W r < d <= 0:      f = h(1 + d / (W r))
//   0 < d < W (1 - r):  f = h(1 - d / (W (1 - r)))
//   otherwise           f = 0
// with d the distance from t0 reduced into (-P/2, P/2], so pulses wrap round
// the period. A voice fixes the direction vector, h and r; the pulse adds
// amplitude x vector x f(d) to a row, and overlapping pulses add in the order
// they are listed.
struct AccentVoice {
    Row vector;
    Easing shape;
    double rise;
};

// Raised-cosine shape h(s) = 0.5 - 0.5 cos(pi s).
double raised_cosine(double s);

// The five accent voices, 0 to 4.
const AccentVoice& accent_voice(int voice);

struct AccentPulse {
    double t0;         // peak time in pips, not necessarily whole
    double amplitude;
    int voice;
    double width;      // total width W in pips
};

// f(d) of the pulse shape above for a voice, at distance d from the peak.
double accent_shape(const AccentVoice& v, double d, double width);

// Row i of a period of P pips: the sum of every pulse's contribution, in order.
Row accent_row(const std::vector<AccentPulse>& pulses, double i, double period);

// A rhythmic pattern: the rows of accent_row over its period.
Pattern accent_pattern(std::string name, std::string description, int period, int dimensions,
                       std::vector<AccentPulse> pulses);

// r with every value multiplied by `factor`.
Row scaled(Row r, double factor);

// Scales every value by peak / (largest magnitude over all rows and axes).
void normalise_peak(Rows& rows, double peak = 0.82);

// Largest magnitude over all rows and axes.
double peak_magnitude(const Rows& rows);

// The value the emitter will store for axis `axis` of row `i`, and whether a
// whole row will be stored as `expected`: for checking a family's stated values.
double stored(const Pattern& p, int i, int axis);
bool stores(const Pattern& p, int i, const Row& expected);

// n written with at least two digits, for the member numbers of names: 01, 02, ...
std::string two_digits(int n);

// Convenience for building a pattern from its rule.
Pattern make_pattern(std::string name, std::string description, int period, int dimensions,
                     const std::function<Row(int)>& rule);

// ---------------------------------------------------------------------------
// Drum onsets and instrument signals (the beat collections).

// One drum onset: a real time in pips and a velocity in (0, 1].
struct DrumOnset {
    double time;
    double velocity;
};

// Envelope of one onset at t, seen from row i of a loop of n pips, with d the
// circular distance i - t: cos^2(pi d / (2 x 6.4)) for -6.4 < d <= 0 (the rise
// over the tenth of a beat before the onset), cos^2(pi d / (2 x 29.44)) for
// 0 < d < 29.44 (the fall over 0.46 beat after it), else 0. 1 exactly on the
// onset.
constexpr double kOnsetRise = 6.4;
constexpr double kOnsetFall = 29.44;
double onset_envelope(double i, double t, double n);

// An instrument signal over a loop of n rows: row i holds the sum, over the
// onsets in their order, of each onset's envelope, times its velocity when
// `by_velocity`.
std::vector<double> instrument_signal(const std::vector<DrumOnset>& onsets, int n, bool by_velocity);

// Rhythm-weighted phase: phi(i) = 2 pi (w(0) + ... + w(i - 1)) / (w(0) + ... +
// w(N - 1)), so phi(0) = 0 and the turn closes after the N weights.
std::vector<double> weighted_phase(const std::vector<double>& weights);

// Soft ceiling on a magnitude: u itself while |u| <= knee, beyond it
// sign(u) (knee + room tanh((|u| - knee) / room)), which never reaches
// knee + room and meets the identity with slope 1.
double soft_limit(double u, double knee, double room);

}  // namespace gen
