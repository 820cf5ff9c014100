// Exact cyclic sampling, for the continuum families whose shape is fixed by
// symmetries, and the measurements on stored rows and lanes that the
// continuum families' checks share.
//
// cyc_sin and cyc_cos take a whole phase count n of a cycle of `period` pips
// (the angle 2 pi n / period) and reduce it to the first quarter wave before
// calling the C sine, so that on every row
//   cyc_sin(-n) = -cyc_sin(n),  cyc_sin(n + period/2) = -cyc_sin(n),
//   cyc_sin(period/2 - n) = cyc_sin(n),  cyc_cos(-n) = cyc_cos(n)
// hold bit for bit, not only to rounding. A lane built from them by products
// and sums keeps its symmetries exactly, and so do its stored values (the
// 12-decimal rounding commutes with negation).
#pragma once

#include <vector>

#include "blocks.hpp"

namespace gen {

// sin(2 pi n / period) and cos(2 pi n / period); period a multiple of 4.
// Never a negative zero.
double cyc_sin(long n, int period);
double cyc_cos(long n, int period);

// sign(v) |v|^e, exactly odd in v.
double signed_power(double v, double e);

// The stored values of one axis of a pattern, row by row.
std::vector<double> stored_lane(const Pattern& p, int axis);

double lane_min(const std::vector<double>& lane);
double lane_max(const std::vector<double>& lane);

// Largest magnitude of a lane.
double lane_peak(const std::vector<double>& lane);

// Largest stored magnitude over all rows and axes.
double stored_peak(const Pattern& p);

// Amplitude of harmonic h (cycles per period) of a lane.
double harmonic_amplitude(const std::vector<double>& lane, int h);

// The harmonic from 1 to n/2 with the largest amplitude.
int dominant_harmonic(const std::vector<double>& lane);

// Whether lane[(n - i) % n] == sign * lane[i] for every row (sign = 1: even
// in t, sign = -1: odd in t).
bool mirrored(const std::vector<double>& lane, double sign);

// Largest |lane[(i + n/2) % n] - sign * lane[i]|: 0 when the lane repeats
// (sign = 1) or changes sign (sign = -1) every half period.
double half_shift_gap(const std::vector<double>& lane, double sign);

// Stops the build unless p stores the same x and y as `base` on every row.
void require_same_xy(const Pattern& p, const Pattern& base);

// Largest per-axis step between consecutive stored rows inside the table, and
// the per-axis step from the last row back to row 0.
double largest_inner_step(const Pattern& p);
double wrap_step(const Pattern& p);
double step(const Pattern& p, int from, int to);

// Largest cyclic second difference of the stored rows, over all axes.
double largest_bend(const Pattern& p);

}  // namespace gen
