// Reading a table of rows between its rows: the kit's fractional-pip sampling.
//
// A table is `rows` rows of `cols` doubles, row-major. A looping table (a
// pattern's cycle) wraps its row index with wrap_pip; a span (a recording)
// holds rows first_pip .. first_pip + rows - 1 and nothing outside them.
//
// At a fractional pip t, with i = floor(t) and f = t - i (exact in doubles):
//   - f == 0 returns row i itself, every bit of it;
//   - linear: y0 + f * (y1 - y0), between rows i and i + 1;
//   - smooth: the cubic Hermite through y0 and y1 with the tangents m0, m1 of
//     Fritsch and Carlson's monotone scheme at unit spacing: m = 0 where the
//     secants on either side of a row differ in sign or either is zero,
//     otherwise their harmonic mean 2 d0 d1 / (d0 + d1), which is at most twice
//     the smaller secant and so keeps every segment monotone. A flat stretch
//     stays flat and a local extreme is met with a zero slope, so the curve
//     never overshoots its rows. The first derivative is continuous.
// Both forms are finally limited to [min(y0, y1), max(y0, y1)], which rounding
// could otherwise leave by an ulp, so a value never leaves the range of the
// two rows around it (and with them [-1, 1]).
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora_kit {

constexpr double kPipMin = -2147483648.0;
constexpr double kPipMax = 2147483647.0;

// Tangent at a row from the secants before (d0) and after (d1) it.
inline double monotone_tangent(double d0, double d1) {
    if ((d0 > 0.0 && d1 > 0.0) || (d0 < 0.0 && d1 < 0.0)) {
        return 2.0 * d0 * d1 / (d0 + d1);
    }
    return 0.0;
}

inline double limit(double v, double a, double b) {
    const double lo = a < b ? a : b;
    const double hi = a < b ? b : a;
    return v < lo ? lo : (v > hi ? hi : v);
}

inline double linear(double y0, double y1, double f) {
    return limit(y0 + f * (y1 - y0), y0, y1);
}

inline double hermite(double y0, double y1, double m0, double m1, double f) {
    const double d = y1 - y0;
    if (d == 0.0) {
        return y0;  // both tangents are 0 here: a held value stays held
    }
    const double c2 = 3.0 * d - 2.0 * m0 - m1;
    const double c3 = m0 + m1 - 2.0 * d;
    return limit(y0 + f * (m0 + f * (c2 + f * c3)), y0, y1);
}

// A looping table with its tangents (filled when smooth reading is wanted).
struct Cycle {
    int rows = 0;
    int cols = 0;
    std::vector<double> y;
    std::vector<double> m;

    Cycle() = default;
    Cycle(const double* data, int rows_, int cols_, bool with_tangents) : rows(rows_), cols(cols_), y(data, data + static_cast<std::size_t>(rows_) * cols_) {
        if (with_tangents) {
            fill_tangents();
        }
    }

    void fill_tangents() {
        m.assign(y.size(), 0.0);
        const std::size_t c = static_cast<std::size_t>(cols);
        for (int i = 0; i < rows; ++i) {
            const int prev = i == 0 ? rows - 1 : i - 1;
            const int next = i + 1 == rows ? 0 : i + 1;
            for (std::size_t a = 0; a < c; ++a) {
                const double y0 = y[prev * c + a], y1 = y[i * c + a], y2 = y[next * c + a];
                m[i * c + a] = monotone_tangent(y1 - y0, y2 - y1);
            }
        }
    }
};

// Row index of whole pip i (any int64 in the 32-bit range) in a loop of n rows.
inline int wrap_row(std::int64_t i, int n) {
    std::int64_t r = i % n;
    return static_cast<int>(r < 0 ? r + n : r);
}

// Reads a looping table at pip t (already checked: finite and in range) into
// out[0..cols). With smooth and no stored tangents, the tangents are formed
// from the four rows around t.
inline void read_cycle(const double* y, const double* m, int rows, int cols, double t, bool smooth, double* out) {
    const double fl = std::floor(t);
    const double f = t - fl;
    const int i0 = wrap_row(static_cast<std::int64_t>(fl), rows);
    const std::size_t c = static_cast<std::size_t>(cols);
    const double* r0 = y + i0 * c;
    if (f == 0.0) {
        for (std::size_t a = 0; a < c; ++a) out[a] = r0[a];
        return;
    }
    const int i1 = i0 + 1 == rows ? 0 : i0 + 1;
    const double* r1 = y + i1 * c;
    if (!smooth) {
        for (std::size_t a = 0; a < c; ++a) out[a] = linear(r0[a], r1[a], f);
        return;
    }
    if (m != nullptr) {
        const double* t0 = m + i0 * c;
        const double* t1 = m + i1 * c;
        for (std::size_t a = 0; a < c; ++a) out[a] = hermite(r0[a], r1[a], t0[a], t1[a], f);
        return;
    }
    const int ip = i0 == 0 ? rows - 1 : i0 - 1;
    const int i2 = i1 + 1 == rows ? 0 : i1 + 1;
    const double* rp = y + ip * c;
    const double* r2 = y + i2 * c;
    for (std::size_t a = 0; a < c; ++a) {
        const double d0 = r0[a] - rp[a], d1 = r1[a] - r0[a], d2 = r2[a] - r1[a];
        out[a] = hermite(r0[a], r1[a], monotone_tangent(d0, d1), monotone_tangent(d1, d2), f);
    }
}

}  // namespace velmora_kit
