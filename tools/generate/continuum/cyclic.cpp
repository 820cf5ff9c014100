/*
 * Folds whole phase counts into a first-quarter angle, so that symmetric rows call the C sine with
 * the same argument, and measures finished patterns. Cosines and harmonic sums go through the same
 * folded sine. The pattern checks read values through stored(), so they judge the table's rounded
 * numbers. Nothing is kept between calls.
 */
#include "continuum/cyclic.hpp"

#include <algorithm>
#include <cmath>

namespace gen {

double cyc_sin(long n, int period) {
    const long p = period;
    // The remainder takes the sign of n, so p is added and reduced again to bring negative counts
    // into 0 to p - 1. With p = 1024, n = -1 gives 1023, then 511 with a negative sign, then 1:
    // exactly minus the value for n = 1.
    long r = ((n % p) + p) % p;
    double sign = 1.0;
    if (r >= p / 2) {
        sign = -1.0;
        r -= p / 2;
    }
    if (r > p / 4) {
        r = p / 2 - r;
    }
    // Adding 0.0 turns a negative zero into a positive one, as at n = p / 2, where r is 0 and sign
    // is -1.
    return sign * std::sin(two_pi * static_cast<double>(r) / static_cast<double>(p)) + 0.0;
}

double cyc_cos(long n, int period) { return cyc_sin(n + period / 4, period); }

double signed_power(double v, double e) { return std::copysign(std::pow(std::fabs(v), e), v); }

std::vector<double> stored_lane(const Pattern& p, int axis) {
    std::vector<double> lane;
    lane.reserve(p.rows.size());
    for (int i = 0; i < static_cast<int>(p.rows.size()); ++i) {
        lane.push_back(stored(p, i, axis));
    }
    return lane;
}

// The lane must not be empty, since the iterator is dereferenced unchecked.
double lane_min(const std::vector<double>& lane) { return *std::min_element(lane.begin(), lane.end()); }
double lane_max(const std::vector<double>& lane) { return *std::max_element(lane.begin(), lane.end()); }
double lane_peak(const std::vector<double>& lane) { return std::max(-lane_min(lane), lane_max(lane)); }

double stored_peak(const Pattern& p) {
    double m = 0.0;
    for (int a = 0; a < 3; ++a) {
        for (const double v : stored_lane(p, a)) {
            m = std::max(m, std::fabs(v));
        }
    }
    return m;
}

double harmonic_amplitude(const std::vector<double>& lane, int h) {
    const int n = static_cast<int>(lane.size());
    double re = 0.0;
    double im = 0.0;
    for (int i = 0; i < n; ++i) {
        const long phase = static_cast<long>(h) * i;
        re += lane[static_cast<std::size_t>(i)] * cyc_cos(phase, n);
        im += lane[static_cast<std::size_t>(i)] * cyc_sin(phase, n);
    }
    // A cosine of amplitude A sums to A n / 2 for h strictly between 0 and n / 2, hence the factor
    // 2 / n.
    return 2.0 * std::hypot(re, im) / n;
}

int dominant_harmonic(const std::vector<double>& lane) {
    int best = 1;
    double best_amplitude = -1.0;
    for (int h = 1; h <= static_cast<int>(lane.size()) / 2; ++h) {
        const double a = harmonic_amplitude(lane, h);
        // The strict comparison keeps the lowest harmonic on a tie; a flat zero lane gives 1.
        if (a > best_amplitude) {
            best = h;
            best_amplitude = a;
        }
    }
    return best;
}

bool mirrored(const std::vector<double>& lane, double sign) {
    const std::size_t n = lane.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Row 0 pairs with itself, so sign = -1 also demands that lane[0] be zero.
        if (lane[(n - i) % n] != sign * lane[i]) {
            return false;
        }
    }
    return true;
}

double half_shift_gap(const std::vector<double>& lane, double sign) {
    const std::size_t n = lane.size();
    double gap = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        gap = std::max(gap, std::fabs(lane[(i + n / 2) % n] - sign * lane[i]));
    }
    return gap;
}

void require_same_xy(const Pattern& p, const Pattern& base) {
    for (int i = 0; i < static_cast<int>(p.rows.size()); ++i) {
        require(stored(p, i, 0) == stored(base, i, 0) && stored(p, i, 1) == stored(base, i, 1),
                p.name + ": x and y must equal " + base.name + "'s, differ at row " + std::to_string(i));
    }
}

double step(const Pattern& p, int from, int to) {
    double s = 0.0;
    for (int a = 0; a < 3; ++a) {
        s = std::max(s, std::fabs(stored(p, to, a) - stored(p, from, a)));
    }
    return s;
}

double largest_inner_step(const Pattern& p) {
    double s = 0.0;
    for (int i = 1; i < static_cast<int>(p.rows.size()); ++i) {
        s = std::max(s, step(p, i - 1, i));
    }
    return s;
}

double wrap_step(const Pattern& p) { return step(p, static_cast<int>(p.rows.size()) - 1, 0); }

double largest_bend(const Pattern& p) {
    const int n = static_cast<int>(p.rows.size());
    double b = 0.0;
    for (int i = 0; i < n; ++i) {
        // Adding n first keeps the index non-negative: row 0 takes row n - 1 as its predecessor,
        // so the seam is measured too.
        const int prev = (i + n - 1) % n;
        const int next = (i + 1) % n;
        for (int a = 0; a < 3; ++a) {
            b = std::max(b, std::fabs(stored(p, next, a) - 2.0 * stored(p, i, a) + stored(p, prev, a)));
        }
    }
    return b;
}

}  // namespace gen
