// Reading a table of rows between its rows: the kit's fractional-pip sampling.
//
// A table is `rows` rows of `cols` doubles, row-major. A looping table (a
// pattern's cycle) wraps its row index by its period; a span (a recording)
// holds rows first_pip .. first_pip + rows - 1 and nothing outside them.
//
// At a fractional pip t, with i = floor(t) and f = t - i (exact in doubles):
//   - f == 0 returns row i itself, every bit of it;
//   - linear (Mode::kLinear): y0 + f * (y1 - y0), between rows i and i + 1,
//     limited to the range of the two rows;
//   - cubic (Mode::kCubic, the kit's smooth reading): the uniform Catmull-Rom
//     cubic through rows p0 = i - 1, p1 = i, p2 = i + 1, p3 = i + 2, per axis,
//       v = 0.5 * (2 p1 + (p2 - p0) f + (2 p0 - 5 p1 + 4 p2 - p3) f^2
//                  + (3 p1 - p0 - 3 p2 + p3) f^3),
//     evaluated in exactly that order, then limited to [-1, 1]. Where the four
//     rows are equal the value is p1 itself (the expression alone can miss it
//     by an ulp; a held -0.0 reads as +0.0). It follows a band-limited curve through the rows closely and
//     may pass a little beyond the two rows around where the rows turn;
//   - monotone (Mode::kMonotone): the cubic Hermite through y0 and y1 with the
//     tangents m0, m1 of Fritsch and Carlson's monotone scheme at unit
//     spacing: m = 0 where the secants on either side of a row differ in sign
//     or either is zero, otherwise their harmonic mean 2 d0 d1 / (d0 + d1),
//     which is at most twice the smaller secant and so keeps every segment
//     monotone. A flat stretch stays flat and a local extreme is met with a
//     zero slope, so the curve never overshoots its rows; it is limited to
//     [min(y0, y1), max(y0, y1)], which rounding could otherwise leave by an ulp.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <memory>
#include <vector>

#if defined(__x86_64__) && (defined(__clang__) || defined(__GNUC__))
#include <immintrin.h>
#endif

#include "../core/rudiment_rules.hpp"

namespace velmora_kit {

constexpr double kPipMin = -2147483648.0;
constexpr double kPipMax = 2147483647.0;

enum class Mode : int { kLinear = 0, kCubic = 1, kMonotone = 2 };

// Tangent at a row from the secants before (d0) and after (d1) it.
inline double monotone_tangent(double d0, double d1) {
    if ((d0 > 0.0 && d1 > 0.0) || (d0 < 0.0 && d1 < 0.0)) {
        return 2.0 * d0 * d1 / (d0 + d1);
    }
    return 0.0;
}

// Each select below is one that compilers turn into a minsd or maxsd: with
// random rows a branch here would be mispredicted half the time.
inline double limit(double v, double a, double b) {
    const double lo = b < a ? b : a;
    const double hi = a < b ? b : a;
    const double up = v < lo ? lo : v;
    return up > hi ? hi : up;
}

inline double linear(double y0, double y1, double f) {
    return limit(y0 + f * (y1 - y0), y0, y1);
}

inline double hermite(double y0, double y1, double m0, double m1, double f) {
    const double d = y1 - y0;
    const double c2 = 3.0 * d - 2.0 * m0 - m1;
    const double c3 = m0 + m1 - 2.0 * d;
    const double v = limit(y0 + f * (m0 + f * (c2 + f * c3)), y0, y1);
    // Where the rows hold, both tangents are 0 and v is y0 already; the select
    // (not a branch: held stretches come and go at random) keeps its sign bit too.
    return d == 0.0 ? y0 : v;
}

// The Catmull-Rom cubic's four coefficients, 2 p1 and the factors of t, t^2
// and t^3, each formed exactly as the cubic's expression forms it. Over four
// equal rows the factors are set to 0 (they could be an ulp off it) and the
// cubic is 2 p1 / 2 = p1 exactly.
struct CubicTerms {
    double a, b, c, d;
};

inline CubicTerms cubic_terms(double p0, double p1, double p2, double p3) {
    const bool held = (p0 == p1) & (p1 == p2) & (p2 == p3);
    const double b = p2 - p0;
    const double c = 2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3;
    const double d = 3.0 * p1 - p0 - 3.0 * p2 + p3;
    return {2.0 * p1, held ? 0.0 : b, held ? 0.0 : c, held ? 0.0 : d};
}

// 0.5 * (2 p1 + (p2 - p0) t + (...) t t + (...) t t t), left to right, limited to [-1, 1].
inline double cubic_at(double a, double b, double c, double d, double t) {
    return velmora::rules::limit_unit(0.5 * (a + b * t + c * t * t + d * t * t * t));
}

inline double catmull_rom(double p0, double p1, double p2, double p3, double t) {
    const CubicTerms k = cubic_terms(p0, p1, p2, p3);
    return cubic_at(k.a, k.b, k.c, k.d, t);
}

// The cubic's coefficients of every row of a looping table: 4 per column, row
// after row, those of row i for the stretch from row i to row i + 1.
inline std::vector<double> cubic_table(const double* y, int rows, int cols) {
    std::vector<double> k(static_cast<std::size_t>(rows) * cols * 4);
    const std::size_t c = static_cast<std::size_t>(cols);
    for (int i = 0; i < rows; ++i) {
        const int ip = i == 0 ? rows - 1 : i - 1;
        const int i1 = i + 1 == rows ? 0 : i + 1;
        const int i2 = i1 + 1 == rows ? 0 : i1 + 1;
        for (std::size_t a = 0; a < c; ++a) {
            const CubicTerms t = cubic_terms(y[ip * c + a], y[i * c + a], y[i1 * c + a], y[i2 * c + a]);
            double* dst = &k[(i * c + a) * 4];
            dst[0] = t.a;
            dst[1] = t.b;
            dst[2] = t.c;
            dst[3] = t.d;
        }
    }
    return k;
}

// floor(t) of a finite t with |t| below 2^62, by truncation corrected
// without a branch on t's sign.
inline std::int64_t floor_pip(double t) {
    std::int64_t k = static_cast<std::int64_t>(t);
    k -= static_cast<std::int64_t>(static_cast<double>(k) > t);
    return k;
}

// Whole pips reduced into a loop of n rows without a hardware division (whose
// throughput, one every few dozen cycles, would bound every loop here) and
// without a branch on the pip's sign: the remainder of a 32-bit unsigned a by
// n is ((M * a mod 2^64) * n) >> 64 with M = floor((2^64 - 1) / n) + 1
// (Lemire, Kaser and Kurz, "Faster remainder by direct computation", 2019). A
// pip k becomes a = k + 2^31, the remainder of 2^31 is taken off again, and a
// negative difference gets n back through a mask, not a jump.
struct Wrap {
    int n = 1;
    std::uint64_t magic = 0;
    std::int64_t bias = 0;  // 2^31 mod n

    explicit Wrap(int rows) : n(rows), magic(UINT64_MAX / static_cast<std::uint64_t>(rows) + 1),
                              bias(static_cast<std::int64_t>((std::uint64_t{1} << 31) % static_cast<std::uint64_t>(rows))) {}

    // k in [-2^31, 2^31): its row in [0, n).
    int row(std::int64_t k) const {
        const std::uint32_t a = static_cast<std::uint32_t>(k + (std::int64_t{1} << 31));
        const std::uint64_t low = magic * a;
        const std::int64_t r = static_cast<std::int64_t>((static_cast<unsigned __int128>(low) * static_cast<std::uint64_t>(n)) >> 64) - bias;
        return static_cast<int>(r + (static_cast<std::int64_t>(n) & (r >> 63)));
    }

    // Any whole pip, also outside the 32-bit range (a restarted pattern's pip less its start).
    int any(std::int64_t k) const {
        if (k >= INT32_MIN && k <= INT32_MAX) return row(k);
        const std::int64_t r = k % n;
        return static_cast<int>(r < 0 ? r + n : r);
    }
};

// Three-column tables (every pattern's cycle): the cubic's coefficients row
// by row as four groups of four lanes, a[0..2] 0, b[0..2] 0, c[0..2] 0,
// d[0..2] 0, so that one pip's three axes are read by the same vector
// operations, in the order of cubic_at, lane by lane.
constexpr std::size_t kCubic3 = 16;

inline std::vector<double> cubic_table3(const double* y, int rows) {
    std::vector<double> k(static_cast<std::size_t>(rows) * kCubic3, 0.0);
    for (int i = 0; i < rows; ++i) {
        const int ip = i == 0 ? rows - 1 : i - 1;
        const int i1 = i + 1 == rows ? 0 : i + 1;
        const int i2 = i1 + 1 == rows ? 0 : i1 + 1;
        for (std::size_t a = 0; a < 3; ++a) {
            const CubicTerms t = cubic_terms(y[ip * 3 + a], y[i * 3 + a], y[i1 * 3 + a], y[i2 * 3 + a]);
            double* dst = &k[static_cast<std::size_t>(i) * kCubic3 + a];
            dst[0] = t.a;
            dst[4] = t.b;
            dst[8] = t.c;
            dst[12] = t.d;
        }
    }
    return k;
}

typedef double Lanes4 __attribute__((vector_size(32)));
typedef double Lanes8 __attribute__((vector_size(64)));

// One pip of a three-column table in the cubic mode (k from cubic_table3),
// at row i (floor(t)'s) and fraction f = t - floor(t): the row where f is 0,
// else the cubic's four lanes, the fourth stored over the next pip's first value.
__attribute__((always_inline)) inline void cubic3_pip(const double* y, const double* k, std::int32_t i, double f,
                                                      double* dst) {
    if (f == 0.0) {
        const double* r0 = y + 3 * static_cast<std::size_t>(i);
        dst[0] = r0[0];
        dst[1] = r0[1];
        dst[2] = r0[2];
        return;
    }
    const double* q = k + kCubic3 * static_cast<std::size_t>(i);
    Lanes4 a, b, c, d;
    __builtin_memcpy(&a, q, sizeof a);
    __builtin_memcpy(&b, q + 4, sizeof b);
    __builtin_memcpy(&c, q + 8, sizeof c);
    __builtin_memcpy(&d, q + 12, sizeof d);
    const Lanes4 ft = {f, f, f, f};
    const Lanes4 half = {0.5, 0.5, 0.5, 0.5};
    const Lanes4 value = velmora::rules::limit_unit(half * (a + b * ft + c * ft * ft + d * ft * ft * ft));
    __builtin_memcpy(dst, &value, sizeof value);
}

// One pip of a three-column table in the cubic mode, three values wide.
__attribute__((always_inline)) inline void read_cubic3_one(const double* y, const double* k, const Wrap& wrap,
                                                           double t, double* dst) {
    const std::int64_t whole = floor_pip(t);
    double v[4];
    cubic3_pip(y, k, wrap.any(whole), t - static_cast<double>(whole), v);
    dst[0] = v[0];
    dst[1] = v[1];
    dst[2] = v[2];
}

typedef std::int32_t Rows4 __attribute__((vector_size(16)));
typedef std::int64_t Mask4Lanes __attribute__((vector_size(32)));

// The row of a whole k (a double) as places_small finds it.
inline double row_small(double k, double n, double inv) {
    const double q = static_cast<double>(static_cast<std::int32_t>(k * inv));
    const double r0 = k - n * q;
    const double r1 = r0 < 0.0 ? r0 + n : r0;
    return r1 >= n ? r1 - n : r1;
}

// Rows and fractions of m pips that all lie strictly within (-2^31, 2^31),
// in doubles and without a branch, four pips to a vector: floor(t) by
// truncation corrected, then its row k - n q with q = trunc(k * (1 / n)). That q is exact except where k / n is a whole number
// (the fraction of any other k / n is at least 1 / n, far above the product's
// rounding error for |k| < 2^31, n < 2^16); there q can miss by one and the
// remainder comes out as -n or n, so it is brought into [0, n) by two selects.
// Every step is exact: the rows are those of Wrap::row, the fractions t - floor(t).
inline void places_small(const double* __restrict pips, std::size_t m, double n, double inv,
                         std::int32_t* __restrict rows, double* __restrict fractions) {
    const Lanes4 one = {1.0, 1.0, 1.0, 1.0}, zero = {0.0, 0.0, 0.0, 0.0};
    const Lanes4 n4 = {n, n, n, n}, inv4 = {inv, inv, inv, inv};
    std::size_t j = 0;
    for (; j + 4 <= m; j += 4) {
        Lanes4 t;
        __builtin_memcpy(&t, pips + j, sizeof t);
        const Lanes4 cut = __builtin_convertvector(__builtin_convertvector(t, Rows4), Lanes4);
        const Lanes4 k = cut > t ? cut - one : cut;
        const Lanes4 f = t - k;
        __builtin_memcpy(fractions + j, &f, sizeof f);
        const Lanes4 q = __builtin_convertvector(__builtin_convertvector(k * inv4, Rows4), Lanes4);
        const Lanes4 r0 = k - n4 * q;
        const Lanes4 r1 = r0 < zero ? r0 + n4 : r0;
        const Lanes4 r = r1 >= n4 ? r1 - n4 : r1;
        const Rows4 i = __builtin_convertvector(r, Rows4);
        __builtin_memcpy(rows + j, &i, sizeof i);
    }
    for (; j < m; ++j) {
        const double t = pips[j];
        const double cut = static_cast<double>(static_cast<std::int32_t>(t));
        const double k = cut > t ? cut - 1.0 : cut;
        fractions[j] = t - k;
        rows[j] = static_cast<std::int32_t>(row_small(k, n, inv));
    }
}

// Whether every pip lies strictly within (-2^31, 2^31) (NaN does not).
inline bool all_small(const double* __restrict pips, std::size_t m) {
    const Lanes4 lo = {-2147483648.0, -2147483648.0, -2147483648.0, -2147483648.0};
    const Lanes4 hi = {2147483648.0, 2147483648.0, 2147483648.0, 2147483648.0};
    Mask4Lanes ok = {-1, -1, -1, -1};
    std::size_t j = 0;
    for (; j + 4 <= m; j += 4) {
        Lanes4 t;
        __builtin_memcpy(&t, pips + j, sizeof t);
        ok &= (t > lo) & (t < hi);
    }
    bool all = (ok[0] & ok[1] & ok[2] & ok[3]) != 0;
    for (; j < m; ++j) all &= (pips[j] > -2147483648.0) & (pips[j] < 2147483648.0);
    return all;
}

// The widest of the block readers' builds that the processor runs (the
// rules' below and the tables' eight-lane cubic): 2 for AVX-512, 1 for AVX2,
// 0 for neither. VELMORA_KIT_RULE_LANES=avx2 or =scalar in the environment
// (read once) holds it to a narrower one, so that each build can be measured
// and checked on one machine; every build gives the same values bit for bit
// (the same operations lane by lane, never fused).
inline int rule_lanes() {
    static const int lanes = [] {
        int widest = 0;
#if defined(__x86_64__) && (defined(__clang__) || defined(__GNUC__))
        widest = __builtin_cpu_supports("avx512f") ? 2 : (__builtin_cpu_supports("avx2") ? 1 : 0);
#endif
        const char* held = std::getenv("VELMORA_KIT_RULE_LANES");
        const int at_most = held == nullptr ? 2 : (std::strcmp(held, "avx2") == 0 ? 1 : (std::strcmp(held, "scalar") == 0 ? 0 : 2));
        return std::min(widest, at_most);
    }();
    return lanes;
}

#if defined(__x86_64__) && (defined(__clang__) || defined(__GNUC__))
#define VELMORA_KIT_TABLE_X86 1
// GCC 12 takes the unset upper lanes that some AVX-512 intrinsics start from
// for uninitialised variables; every lane used here is written.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// The cubic reading of the first `wide` pips of a block (rows and fractions
// found), two pips to a vector of eight lanes: each pip's four lanes as in
// cubic3_pip, the same operations in the same order, and the limits as the
// maximum with -1, then the minimum with 1 (which are those selects, lane by
// lane). A pair holding a whole pip goes pip by pip. Returns the pips read,
// an even number; the last, if `wide` is odd, is left to the caller.
__attribute__((target("avx512f"))) inline std::size_t cubic3_pairs(const double* __restrict y,
                                                                   const double* __restrict k,
                                                                   const std::int32_t* __restrict rows,
                                                                   const double* __restrict fractions,
                                                                   std::size_t wide, double* __restrict out) {
    const __m512d half = _mm512_set1_pd(0.5), lo = _mm512_set1_pd(-1.0), hi = _mm512_set1_pd(1.0);
    std::size_t j = 0;
    for (; j + 2 <= wide; j += 2) {
        const double f0 = fractions[j], f1 = fractions[j + 1];
        double* dst = out + 3 * j;
        if ((f0 == 0.0) | (f1 == 0.0)) {
            cubic3_pip(y, k, rows[j], f0, dst);
            cubic3_pip(y, k, rows[j + 1], f1, dst + 3);
            continue;
        }
        const double* q0 = k + kCubic3 * static_cast<std::size_t>(rows[j]);
        const double* q1 = k + kCubic3 * static_cast<std::size_t>(rows[j + 1]);
        const __m512d a = _mm512_mask_broadcast_f64x4(_mm512_castpd256_pd512(_mm256_loadu_pd(q0)), 0xf0, _mm256_loadu_pd(q1));
        const __m512d b = _mm512_mask_broadcast_f64x4(_mm512_castpd256_pd512(_mm256_loadu_pd(q0 + 4)), 0xf0, _mm256_loadu_pd(q1 + 4));
        const __m512d c = _mm512_mask_broadcast_f64x4(_mm512_castpd256_pd512(_mm256_loadu_pd(q0 + 8)), 0xf0, _mm256_loadu_pd(q1 + 8));
        const __m512d d = _mm512_mask_broadcast_f64x4(_mm512_castpd256_pd512(_mm256_loadu_pd(q0 + 12)), 0xf0, _mm256_loadu_pd(q1 + 12));
        const __m512d ft = _mm512_mask_broadcastsd_pd(_mm512_set1_pd(f0), 0xf0, _mm_set_sd(f1));
        // half * (a + b f + c f f + d f f f), left to right
        __m512d v = _mm512_add_pd(a, _mm512_mul_pd(b, ft));
        v = _mm512_add_pd(v, _mm512_mul_pd(_mm512_mul_pd(c, ft), ft));
        v = _mm512_add_pd(v, _mm512_mul_pd(_mm512_mul_pd(_mm512_mul_pd(d, ft), ft), ft));
        v = _mm512_min_pd(hi, _mm512_max_pd(lo, _mm512_mul_pd(half, v)));
        _mm256_storeu_pd(dst, _mm512_castpd512_pd256(v));
        _mm256_storeu_pd(dst + 3, _mm512_extractf64x4_pd(v, 1));
    }
    return j;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

// The cubic (with k, from cubic_table3) or linear (k null) reading of n pips
// of a three-column table: read_cycle's values in loops free of calls, built
// also for AVX where the machine has it (AVX has no fused multiply-add, so
// every lane rounds as the scalar expression). The pips go in blocks, their
// rows and fractions found first and the curves evaluated after, so that the
// processor overlaps more pips than one long chain of dependent steps per pip
// would let it. In the cubic reading a pip's three axes are one vector of four
// lanes from the curve through the limits, and the vector's fourth lane is
// stored over the next pip's first value, written next (the last pip of all
// stores its three); with PAIRS (the AVX-512 build), two pips to a vector.
// read_table3 below picks the build.
template <bool PAIRS>
__attribute__((always_inline)) inline void table3_blocks(const double* __restrict y, const double* __restrict k,
                                                         const Wrap& wrap, const double* __restrict pips,
                                                         std::size_t n, double* __restrict out) {
    constexpr std::size_t kBlock = 128;
    std::int32_t rows[kBlock];
    double fractions[kBlock];
    const int last = wrap.n - 1;
    const double period = static_cast<double>(wrap.n);
    const double inv = 1.0 / period;
    for (std::size_t start = 0; start < n; start += kBlock) {
        const std::size_t m = n - start < kBlock ? n - start : kBlock;
        if (all_small(pips + start, m)) {
            places_small(pips + start, m, period, inv, rows, fractions);
        } else {
            for (std::size_t j = 0; j < m; ++j) {
                const double t = pips[start + j];
                const std::int64_t whole = floor_pip(t);
                fractions[j] = t - static_cast<double>(whole);
                rows[j] = wrap.any(whole);
            }
        }
        if (k != nullptr) {
            // The last pip of all is stored three values wide, after the loop.
            const std::size_t wide = start + m == n ? m - 1 : m;
            std::size_t j = 0;
#ifdef VELMORA_KIT_TABLE_X86
            if constexpr (PAIRS) j = cubic3_pairs(y, k, rows, fractions, wide, out + 3 * start);
#endif
            for (; j < wide; ++j) cubic3_pip(y, k, rows[j], fractions[j], out + 3 * (start + j));
            if (wide < m) read_cubic3_one(y, k, wrap, pips[n - 1], out + 3 * (n - 1));
            continue;
        }
        for (std::size_t j = 0; j < m; ++j) {
            const std::size_t i0 = static_cast<std::size_t>(rows[j]);
            const double f = fractions[j];
            double* dst = out + 3 * (start + j);
            const double* r0 = y + 3 * i0;
            if (f == 0.0) {
                dst[0] = r0[0];
                dst[1] = r0[1];
                dst[2] = r0[2];
                continue;
            }
            const double* r1 = y + 3 * (rows[j] == last ? 0 : i0 + 1);
            dst[0] = linear(r0[0], r1[0], f);
            dst[1] = linear(r0[1], r1[1], f);
            dst[2] = linear(r0[2], r1[2], f);
        }
    }
}

#ifdef VELMORA_KIT_TABLE_X86
// The cubic reading with eight lanes: the curves two pips to a vector.
__attribute__((target("avx512f"))) inline void read_cubic3_wide(const double* __restrict y, const double* __restrict k,
                                                                const Wrap& wrap, const double* __restrict pips,
                                                                std::size_t n, double* __restrict out) {
    table3_blocks<true>(y, k, wrap, pips, n, out);
}
#endif

#if defined(__x86_64__) && defined(__linux__) && (defined(__clang__) || defined(__GNUC__))
__attribute__((target_clones("avx", "default")))
#endif
inline void read_table3(const double* __restrict y, const double* __restrict k, const Wrap& wrap,
                        const double* __restrict pips, std::size_t n, double* __restrict out) {
#ifdef VELMORA_KIT_TABLE_X86
    if (k != nullptr && rule_lanes() == 2) return read_cubic3_wide(y, k, wrap, pips, n, out);
#endif
    table3_blocks<false>(y, k, wrap, pips, n, out);
}

// A looping table with its monotone tangents or its cubic's coefficients
// (each filled when that reading is wanted).
struct Cycle {
    int rows = 0;
    int cols = 0;
    std::vector<double> y;
    std::vector<double> m;
    std::vector<double> k;
    Wrap wrap{1};

    Cycle() = default;
    Cycle(const double* data, int rows_, int cols_, Mode mode)
        : rows(rows_), cols(cols_), y(data, data + static_cast<std::size_t>(rows_) * cols_), wrap(rows_) {
        if (mode == Mode::kMonotone) {
            fill_tangents();
        } else if (mode == Mode::kCubic) {
            k = cols == 3 ? cubic_table3(y.data(), rows) : cubic_table(y.data(), rows, cols);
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

// The rows around a fractional pip of a looping table: row i0 = floor(t)
// wrapped, f = t - floor(t).
struct Place {
    int i0;
    double f;
};

inline Place place_in(const Wrap& wrap, double t) {
    const std::int64_t k = floor_pip(t);
    return {wrap.any(k), t - static_cast<double>(k)};
}

// Reads a looping table at pip t (finite, |t| below 2^62) into out[0..cols),
// COLS columns when COLS > 0 (a loop the compiler unrolls), else cols. `m` is
// the table's monotone tangents in the monotone mode, its cubic's
// coefficients in the cubic mode (cubic_table3 for COLS == 3, else
// cubic_table), or null: then they are formed from the four rows around t, to
// the same values.
template <int COLS = 0>
inline void read_cycle(const double* y, const double* m, const Wrap& wrap, int cols_, double t, Mode mode,
                       double* out) {
    if (COLS == 3 && mode == Mode::kCubic && m != nullptr) {
        read_cubic3_one(y, m, wrap, t, out);
        return;
    }
    const std::size_t c = COLS > 0 ? static_cast<std::size_t>(COLS) : static_cast<std::size_t>(cols_);
    const int rows = wrap.n;
    const Place at = place_in(wrap, t);
    const int i0 = at.i0;
    const double f = at.f;
    const double* r0 = y + i0 * c;
    if (f == 0.0) {
        for (std::size_t a = 0; a < c; ++a) out[a] = r0[a];
        return;
    }
    if (mode == Mode::kCubic && m != nullptr) {
        const double* k = m + i0 * c * 4;
        for (std::size_t a = 0; a < c; ++a) out[a] = cubic_at(k[4 * a], k[4 * a + 1], k[4 * a + 2], k[4 * a + 3], f);
        return;
    }
    const int i1 = i0 + 1 == rows ? 0 : i0 + 1;
    const double* r1 = y + i1 * c;
    if (mode == Mode::kLinear) {
        for (std::size_t a = 0; a < c; ++a) out[a] = linear(r0[a], r1[a], f);
        return;
    }
    const int ip = i0 == 0 ? rows - 1 : i0 - 1;
    const int i2 = i1 + 1 == rows ? 0 : i1 + 1;
    const double* rp = y + ip * c;
    const double* r2 = y + i2 * c;
    if (mode == Mode::kCubic) {
        for (std::size_t a = 0; a < c; ++a) out[a] = catmull_rom(rp[a], r0[a], r1[a], r2[a], f);
        return;
    }
    if (m != nullptr) {
        const double* t0 = m + i0 * c;
        const double* t1 = m + i1 * c;
        for (std::size_t a = 0; a < c; ++a) out[a] = hermite(r0[a], r1[a], t0[a], t1[a], f);
        return;
    }
    for (std::size_t a = 0; a < c; ++a) {
        const double d0 = r0[a] - rp[a], d1 = r1[a] - r0[a], d2 = r2[a] - r1[a];
        out[a] = hermite(r0[a], r1[a], monotone_tangent(d0, d1), monotone_tangent(d1, d2), f);
    }
}

inline void slot_rule_at(int index, double p, double* out);

// A procedural rudiment read by its own rule at pip t (finite, |t| below
// 2^62): `rule` is an entry of kRules, its period a power of two. A whole t
// returns row (its rule at the whole pip, which the cycle holds bit for bit).
// The drum rudiments and clay_background (rule 7) are read between whole pips
// from their slot tables, by the steps of the block reader below, so that one
// pip reads as it does among many.
inline void read_rule(const velmora::rules::Rule& rule, const double* rows, double t, double* out) {
    const int period = rule.period;
    const std::int64_t k = floor_pip(t);
    const double f = t - static_cast<double>(k);
    const std::int64_t r = k & static_cast<std::int64_t>(period - 1);
    if (f == 0.0) {
        const double* row = rows + 3 * r;
        out[0] = row[0];
        out[1] = row[1];
        out[2] = row[2];
        return;
    }
    // f can round up to 1 just below a whole pip: then p is the next whole pip.
    const double p0 = static_cast<double>(r) + f;
    const double p = p0 >= static_cast<double>(period) ? p0 - static_cast<double>(period) : p0;
    const int index = static_cast<int>(&rule - velmora::rules::kRules);
    if (rule.strokes != nullptr || index == 7) {
        slot_rule_at(index, p, out);
        return;
    }
    const auto v = rule.at(p);
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}


// ---------------------------------------------------------------------------
// A procedural rudiment at many pips: read_rule's values, pip for pip and bit
// for bit, evaluated 128 pips at a time in three passes, each a loop free of
// calls and branches that the compiler vectorises (built also for AVX2 where
// the machine has it; AVX2 has fused multiply-adds but the build never uses
// them, so every lane rounds as the scalar expression):
//   1. each pip's place p in the cycle, by read_rule's steps in doubles
//      (floor(t) mod a power of two is exact), and its row where it is whole;
//   2. the rule at every p, with PolyTrig for its sines and cosines. A drum
//      rudiment is rendered from the few strokes that can sound in each whole
//      pip of its cycle (its slot), each prepared so that a lane only takes
//      the sine of its place in the bump and adds the bump to x and y; the
//      clay keyframes from the cubic in the fraction that the eased segment
//      through each slot is;
//   3. the whole pips' rows in place of the rule, the rest its values.

constexpr std::size_t kRuleBlock = 128;

// For each slot of a drum rudiment's cycle, the strokes sounding somewhere in
// it (stroke_envelope's test d < length holds for some c in the slot if and
// only if it holds at the slot's start, the lengths being whole), `width` of
// them per slot, the rest filled with a stroke of amplitude 0 (which adds
// exactly nothing). Each is stored as four doubles at
// record[4 * (m * period + slot)] for place m in the slot's list:
//   - its start moved back by the period when it began in the previous cycle,
//     so that c - start is the time since it began, in [0, length), for every
//     c in the slot, without a wrap;
//   - pi / length, so the bump's angle is (c - start) times it, in [0, pi);
//   - amplitude * hand and -0.72 * amplitude, the bump's weights in x and y.
// Between whole pips the result need not match stroke_envelope bit for bit,
// only stay within rounding of it (the whole pips take the stored rows).
struct StrokeSlots {
    int period = 0;
    int width = 0;
    std::vector<double> record;

    StrokeSlots(const velmora::rules::Stroke* strokes, std::size_t count, int period_) : period(period_) {
        std::vector<std::vector<std::size_t>> in(static_cast<std::size_t>(period));
        for (int slot = 0; slot < period; ++slot) {
            for (std::size_t k = 0; k < count; ++k) {
                const int d = velmora::wrap_pip(slot - strokes[k].start, period);
                if (d < strokes[k].length) in[static_cast<std::size_t>(slot)].push_back(k);
            }
            width = std::max(width, static_cast<int>(in[static_cast<std::size_t>(slot)].size()));
        }
        const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(period);
        record.assign(4 * size, 0.0);
        for (int slot = 0; slot < period; ++slot) {
            const auto& list = in[static_cast<std::size_t>(slot)];
            for (std::size_t m = 0; m < list.size(); ++m) {
                const velmora::rules::Stroke& s = strokes[list[m]];
                const int since = velmora::wrap_pip(slot - s.start, period);
                double* r = &record[4 * (m * static_cast<std::size_t>(period) + static_cast<std::size_t>(slot))];
                r[0] = static_cast<double>(slot - since);
                r[1] = velmora::rules::kPi / static_cast<double>(s.length);
                r[2] = s.amplitude * static_cast<double>(s.hand);
                r[3] = -0.72 * s.amplitude;
            }
        }
    }
};

// The clay keyframes' eased segments, slot by slot of the 256-pip cycle: for
// c = slot + f with f in [0, 1) the segment is the one ending at or after
// slot + 1, t = t0 + f / length with t0 = (slot - its first pip) / length, and
// its x (and y) = from + (to - from) ease(t), a cubic in f whose four
// coefficients, lowest first, are stored at x[4 * slot] (and y[4 * slot]).
struct ClaySlots {
    std::vector<double> x, y;

    ClaySlots() : x(4 * velmora::rules::kClayPeriod), y(4 * velmora::rules::kClayPeriod) {
        const auto& keys = velmora::rules::kClayKeyframes;
        for (int slot = 0; slot < velmora::rules::kClayPeriod; ++slot) {
            std::size_t s = 0;
            for (std::size_t k = 1; k + 1 < keys.size(); ++k) s += static_cast<std::size_t>(slot >= keys[k].pip);
            const auto& a = keys[s];
            const auto& b = keys[s + 1];
            const double w = 1.0 / static_cast<double>(b.pip - a.pip);
            const double t0 = static_cast<double>(slot - a.pip) * w;
            // ease(t0 + w f) = 3 t^2 - 2 t^3 expanded in powers of f.
            const double e[4] = {(3.0 - 2.0 * t0) * t0 * t0, 6.0 * t0 * (1.0 - t0) * w, (3.0 - 6.0 * t0) * w * w,
                                 -2.0 * w * w * w};
            const double dx = b.x - a.x, dy = b.y - a.y;
            for (std::size_t k = 0; k < 4; ++k) {
                x[4 * static_cast<std::size_t>(slot) + k] = dx * e[k] + (k == 0 ? a.x : 0.0);
                y[4 * static_cast<std::size_t>(slot) + k] = dy * e[k] + (k == 0 ? a.y : 0.0);
            }
        }
    }
};

// One block's pips, their places and the rule's values there.
struct RuleBlock {
    double p[kRuleBlock];
    double row[kRuleBlock];  // the whole pip's row, or -1
    std::int32_t slot[kRuleBlock];
    double x[kRuleBlock], y[kRuleBlock], z[kRuleBlock];
    bool any_whole;  // whether some pip is whole (has a row)
};

// floor(t) of each lane of a vector: by adding and taking off 2^52 with t's
// sign (which rounds t to the nearest whole number, for |t| < 2^52), one less
// where that is above t, and t itself from 2^52 on (where every double is
// whole). Plain arithmetic and selects, so that it becomes vector
// instructions in whichever build inlines it. (floor(-0.0) comes out +0.0,
// where std::floor keeps -0.0; the places below are the same from either.)
template <class V>
__attribute__((always_inline)) inline V floor_lanes(V t) {
    const V zero = V{} * 0.0, one = V{} + 1.0, big = V{} + 4503599627370496.0;
    const V c = t < zero ? -big : big;
    const V n = (t + c) - c;
    const V down = n > t ? n - one : n;
    const V size = t < zero ? -t : t;
    return size < big ? down : t;
}

// Pass 1: p = floor(t) mod period + the fraction, as read_rule forms it, V
// (a double, or a vector of them) pips at a time; the block's tail one by one.
template <class V>
__attribute__((always_inline)) inline void rule_places(double period, const double* pips, std::size_t m,
                                                       RuleBlock& b) {
    constexpr std::size_t L = sizeof(V) / sizeof(double);
    const double per = 1.0 / period;
    std::size_t j = 0;
    bool whole_seen = false;
    if constexpr (L > 1) {
        const V per_v = V{} + per, period_v = V{} + period, zero = V{} * 0.0, none = V{} - 1.0;
        V seen = zero;
        for (; j + L <= m; j += L) {
            V t;
            __builtin_memcpy(&t, pips + j, sizeof t);
            const V whole = floor_lanes<V>(t);
            const V f = t - whole;
            const V r = whole - period_v * floor_lanes<V>(whole * per_v);
            const V p0 = r + f;
            const V p1 = p0 - period_v;
            const V p = p0 >= period_v ? p1 : p0;
            const V row = f == zero ? r : none;
            seen = f == zero ? none : seen;
            __builtin_memcpy(b.p + j, &p, sizeof p);
            __builtin_memcpy(b.row + j, &row, sizeof row);
        }
        for (std::size_t k = 0; k < L; ++k) whole_seen |= seen[k] != 0.0;
    }
    for (; j < m; ++j) {
        const double t = pips[j];
        const double whole = std::floor(t);
        const double f = t - whole;
        const double r = whole - period * std::floor(whole * per);
        const double p0 = r + f;
        const double p1 = p0 - period;
        b.p[j] = p0 >= period ? p1 : p0;
        b.row[j] = f == 0.0 ? r : -1.0;
        whole_seen |= f == 0.0;
    }
    b.any_whole = whole_seen;
}

// Pass 2 for a rule without strokes: `at` is a constant the compiler inlines.
template <velmora::Offset3 (*at)(double) noexcept>
__attribute__((always_inline)) inline void rule_values(std::size_t m, RuleBlock& b) {
    for (std::size_t j = 0; j < m; ++j) {
        const velmora::Offset3 v = at(b.p[j]);
        b.x[j] = v.x;
        b.y[j] = v.y;
        b.z[j] = v.z;
    }
}

// Pass 2 for a drum rudiment, a vector of V (four or eight lanes) pips at a
// time, or one pip (V = double) in the build for processors without AVX2. The
// block's tail is filled up to a whole vector with place 0, whose values are
// never written out.

// The four numbers of a record (a stroke's, or a cubic's coefficients) for V
// pips, one pip per lane: the records' rows transposed.
template <class V>
struct Records {
    V a, b, c, d;
};

template <class V>
__attribute__((always_inline)) inline Records<V> records_of(const double* records, const std::int32_t* s);

template <>
__attribute__((always_inline)) inline Records<double> records_of<double>(const double* records, const std::int32_t* s) {
    const double* r = records + 4 * s[0];
    return {r[0], r[1], r[2], r[3]};
}

template <>
__attribute__((always_inline)) inline Records<Lanes4> records_of<Lanes4>(const double* records, const std::int32_t* s) {
    Lanes4 r0, r1, r2, r3;
    __builtin_memcpy(&r0, records + 4 * s[0], sizeof r0);
    __builtin_memcpy(&r1, records + 4 * s[1], sizeof r1);
    __builtin_memcpy(&r2, records + 4 * s[2], sizeof r2);
    __builtin_memcpy(&r3, records + 4 * s[3], sizeof r3);
    const Lanes4 t0 = __builtin_shufflevector(r0, r1, 0, 4, 2, 6);
    const Lanes4 t1 = __builtin_shufflevector(r0, r1, 1, 5, 3, 7);
    const Lanes4 t2 = __builtin_shufflevector(r2, r3, 0, 4, 2, 6);
    const Lanes4 t3 = __builtin_shufflevector(r2, r3, 1, 5, 3, 7);
    return {__builtin_shufflevector(t0, t2, 0, 1, 4, 5), __builtin_shufflevector(t1, t3, 0, 1, 4, 5),
            __builtin_shufflevector(t0, t2, 2, 3, 6, 7), __builtin_shufflevector(t1, t3, 2, 3, 6, 7)};
}

template <>
__attribute__((always_inline)) inline Records<Lanes8> records_of<Lanes8>(const double* records, const std::int32_t* s) {
    const Records<Lanes4> a = records_of<Lanes4>(records, s);
    const Records<Lanes4> b = records_of<Lanes4>(records, s + 4);
    return {__builtin_shufflevector(a.a, b.a, 0, 1, 2, 3, 4, 5, 6, 7),
            __builtin_shufflevector(a.b, b.b, 0, 1, 2, 3, 4, 5, 6, 7),
            __builtin_shufflevector(a.c, b.c, 0, 1, 2, 3, 4, 5, 6, 7),
            __builtin_shufflevector(a.d, b.d, 0, 1, 2, 3, 4, 5, 6, 7)};
}

// The strokes of the slots s at the places c, one pip a lane (or one pip).
template <class V>
__attribute__((always_inline)) inline void stroke_lanes(const StrokeSlots& k, V c, const std::int32_t* s, V& x, V& y) {
    namespace r = velmora::rules;
    V sx = V{} * 0.0, sy = V{} * 0.0;
    for (int w = 0; w < k.width; ++w) {
        const double* records = k.record.data() + 4 * static_cast<std::size_t>(w) * static_cast<std::size_t>(k.period);
        // start, pi / length, and the bump's weights in x and y.
        const Records<V> q = records_of<V>(records, s);
        const V sine = r::PolyTrig::sin_half_turn<V>((c - q.a) * q.b);
        const V bump = sine * sine;
        sx = q.c * bump + sx;
        sy = q.d * bump + sy;
    }
    x = r::limit_unit(sx);
    y = r::limit_unit(sy);
}

// The clay cubics of the slots s at the fractions f.
template <class V>
__attribute__((always_inline)) inline void clay_lanes(const ClaySlots& k, V f, const std::int32_t* s, V& x, V& y) {
    const Records<V> cx = records_of<V>(k.x.data(), s);
    const Records<V> cy = records_of<V>(k.y.data(), s);
    x = ((cx.d * f + cx.c) * f + cx.b) * f + cx.a;
    y = ((cy.d * f + cy.c) * f + cy.b) * f + cy.a;
}

template <class V>
__attribute__((always_inline)) inline void stroke_values(const StrokeSlots& k, std::size_t m, RuleBlock& b) {
    constexpr std::size_t L = sizeof(V) / sizeof(double);
    static_assert(kRuleBlock % L == 0, "whole vectors in a block");
    const std::size_t mv = (m + L - 1) / L * L;
    for (std::size_t j = m; j < mv; ++j) b.p[j] = 0.0;
    for (std::size_t j = 0; j < mv; ++j) {
        b.slot[j] = static_cast<std::int32_t>(b.p[j]);
        b.z[j] = 0.0;
    }
    for (std::size_t j = 0; j < mv; j += L) {
        V c;
        __builtin_memcpy(&c, b.p + j, sizeof c);
        V sx, sy;
        stroke_lanes<V>(k, c, b.slot + j, sx, sy);
        __builtin_memcpy(b.x + j, &sx, sizeof sx);
        __builtin_memcpy(b.y + j, &sy, sizeof sy);
    }
}

// Pass 2 for clay_background: the cubic of each pip's slot at its fraction.
template <class V>
__attribute__((always_inline)) inline void clay_values(const ClaySlots& k, std::size_t m, RuleBlock& b) {
    constexpr std::size_t L = sizeof(V) / sizeof(double);
    const std::size_t mv = (m + L - 1) / L * L;
    for (std::size_t j = m; j < mv; ++j) b.p[j] = 0.0;
    for (std::size_t j = 0; j < mv; ++j) {  // p becomes its fraction in the slot
        const std::int32_t slot = static_cast<std::int32_t>(b.p[j]);
        b.slot[j] = slot;
        b.p[j] -= static_cast<double>(slot);
        b.z[j] = 0.0;
    }
    for (std::size_t j = 0; j < mv; j += L) {
        V f;
        __builtin_memcpy(&f, b.p + j, sizeof f);
        V x, y;
        clay_lanes<V>(k, f, b.slot + j, x, y);
        __builtin_memcpy(b.x + j, &x, sizeof x);
        __builtin_memcpy(b.y + j, &y, sizeof y);
    }
}

// Pass 3: the rule's values, then a whole pip's row (every bit of it) over them.
__attribute__((always_inline)) inline void rule_out(const double* rows, std::size_t m, const RuleBlock& b,
                                                    double* out) {
    for (std::size_t j = 0; j < m; ++j) {
        out[3 * j] = b.x[j];
        out[3 * j + 1] = b.y[j];
        out[3 * j + 2] = b.z[j];
    }
    if (!b.any_whole) return;
    for (std::size_t j = 0; j < m; ++j) {
        if (b.row[j] >= 0.0) {
            const double* src = rows + 3 * static_cast<std::size_t>(b.row[j]);
            out[3 * j] = src[0];
            out[3 * j + 1] = src[1];
            out[3 * j + 2] = src[2];
        }
    }
}

template <class V, velmora::Offset3 (*at)(double) noexcept>
__attribute__((always_inline)) inline void rule_pips(double period, const double* rows, const double* pips,
                                                     std::size_t n, double* out) {
    RuleBlock b;
    for (std::size_t start = 0; start < n; start += kRuleBlock) {
        const std::size_t m = n - start < kRuleBlock ? n - start : kRuleBlock;
        rule_places<V>(period, pips + start, m, b);
        rule_values<at>(m, b);
        rule_out(rows, m, b, out + 3 * start);
    }
}

template <class V>
__attribute__((always_inline)) inline void stroke_pips(const StrokeSlots& k, const double* rows, const double* pips,
                                                       std::size_t n, double* out) {
    RuleBlock b;
    for (std::size_t start = 0; start < n; start += kRuleBlock) {
        const std::size_t m = n - start < kRuleBlock ? n - start : kRuleBlock;
        rule_places<V>(static_cast<double>(k.period), pips + start, m, b);
        stroke_values<V>(k, m, b);
        rule_out(rows, m, b, out + 3 * start);
    }
}

template <class V>
__attribute__((always_inline)) inline void clay_pips(const ClaySlots& k, const double* rows, const double* pips,
                                                     std::size_t n, double* out) {
    RuleBlock b;
    for (std::size_t start = 0; start < n; start += kRuleBlock) {
        const std::size_t m = n - start < kRuleBlock ? n - start : kRuleBlock;
        rule_places<V>(static_cast<double>(velmora::rules::kClayPeriod), pips + start, m, b);
        clay_values<V>(k, m, b);
        rule_out(rows, m, b, out + 3 * start);
    }
}

// The rule kRules[index] at n pips (finite, in the 32-bit range) of the cycle
// `rows` (its whole pips): out[3 k ..] = read_rule at pips[k].
template <int I, class V>
__attribute__((always_inline)) inline void motion_pips(const double* rows, const double* pips, std::size_t n,
                                                       double* out) {
    constexpr velmora::rules::Rule rule = velmora::rules::kRules[I];
    static_assert(rule.stroke_count == 0, "a drum rudiment is rendered from its strokes");
    rule_pips<V, rule.at>(static_cast<double>(rule.period), rows, pips, n, out);
}

// The clay keyframes' cubics, built on first use.
inline const ClaySlots& clay_slots() {
    static const ClaySlots slots;
    return slots;
}

constexpr bool same_name(const char* a, const char* b) {
    return *a == *b && (*a == '\0' || same_name(a + 1, b + 1));
}
static_assert(same_name(velmora::rules::kRules[7].name, "clay_background"),
              "the block reader reads rule 7 from the clay keyframes' cubics");

#define VELMORA_KIT_RULE_PIPS_BODY                                                                        \
    switch (index) {                                                                                      \
        case 0: return motion_pips<0, VELMORA_KIT_LANES>(rows, pips, n, out);                                          \
        case 1: return motion_pips<1, VELMORA_KIT_LANES>(rows, pips, n, out);                                          \
        case 2: return motion_pips<2, VELMORA_KIT_LANES>(rows, pips, n, out);                                          \
        case 3: return motion_pips<3, VELMORA_KIT_LANES>(rows, pips, n, out);                                          \
        case 4: return motion_pips<4, VELMORA_KIT_LANES>(rows, pips, n, out);                                          \
        case 5: return motion_pips<5, VELMORA_KIT_LANES>(rows, pips, n, out);                                          \
        case 6: return motion_pips<6, VELMORA_KIT_LANES>(rows, pips, n, out);                                          \
        case 7: return clay_pips<VELMORA_KIT_LANES>(clay_slots(), rows, pips, n, out);                    \
        default: return stroke_pips<VELMORA_KIT_LANES>(*strokes, rows, pips, n, out);                                 \
    }

#if defined(__x86_64__) && (defined(__clang__) || defined(__GNUC__))
#define VELMORA_KIT_RULE_PIPS_X86 1
#define VELMORA_KIT_LANES Lanes8
__attribute__((target("avx512f"), flatten)) inline void rule_pips_avx512(int index, const StrokeSlots* strokes,
                                                                const double* rows, const double* pips, std::size_t n,
                                                                double* out) {
    VELMORA_KIT_RULE_PIPS_BODY
}
#undef VELMORA_KIT_LANES
#define VELMORA_KIT_LANES Lanes4
__attribute__((target("avx2"), flatten)) inline void rule_pips_avx2(int index, const StrokeSlots* strokes, const double* rows,
                                                           const double* pips, std::size_t n, double* out) {
    VELMORA_KIT_RULE_PIPS_BODY
}
#undef VELMORA_KIT_LANES
#endif

// Without AVX2 the drum rudiments go one pip at a time: emulated, the vectors
// above would cost more than they save.
#define VELMORA_KIT_LANES double
__attribute__((flatten)) inline void rule_pips_default(int index, const StrokeSlots* strokes, const double* rows,
                                                       const double* pips, std::size_t n, double* out) {
    VELMORA_KIT_RULE_PIPS_BODY
}

#undef VELMORA_KIT_LANES
#undef VELMORA_KIT_RULE_PIPS_BODY

// The rules after the first eight are drum rudiments, each with its strokes.
constexpr bool drums_from_eight() {
    for (int k = 8; k < velmora::rules::kRuleCount; ++k) {
        if (velmora::rules::kRules[k].stroke_count == 0) return false;
    }
    return true;
}
static_assert(drums_from_eight(), "the block reader renders every rule after the eighth from its strokes");

// The stroke slots of the drum rudiment kRules[index], or null for a motion
// rule: built once, on first use, for every drum rudiment.
inline const StrokeSlots* stroke_slots(int index) {
    static const std::vector<std::unique_ptr<StrokeSlots>> all = [] {
        std::vector<std::unique_ptr<StrokeSlots>> v(static_cast<std::size_t>(velmora::rules::kRuleCount));
        for (int k = 0; k < velmora::rules::kRuleCount; ++k) {
            const velmora::rules::Rule& r = velmora::rules::kRules[k];
            if (r.strokes != nullptr) v[static_cast<std::size_t>(k)].reset(new StrokeSlots(r.strokes, r.stroke_count, r.period));
        }
        return v;
    }();
    return all[static_cast<std::size_t>(index)].get();
}

// The drum rudiment or clay_background kRules[index] at p in [0, period), not
// whole: one lane of the block reader's steps.
inline void slot_rule_at(int index, double p, double* out) {
    const std::int32_t slot = static_cast<std::int32_t>(p);
    if (index == 7) {
        clay_lanes<double>(clay_slots(), p - static_cast<double>(slot), &slot, out[0], out[1]);
    } else {
        stroke_lanes<double>(*stroke_slots(index), p, &slot, out[0], out[1]);
    }
    out[2] = 0.0;
}

// The procedural rudiment kRules[index] read at n pips, as read_rule reads each.
inline void read_rule_pips(int index, const double* rows, const double* pips, std::size_t n, double* out) {
    const StrokeSlots* strokes = stroke_slots(index);
#ifdef VELMORA_KIT_RULE_PIPS_X86
    const int lanes = rule_lanes();
    // Eight lanes pay for every rule: the drum rudiments' explicit vectors,
    // the clay cubics, and the compiler's own vectors of the motion rules.
    if (lanes == 2) return rule_pips_avx512(index, strokes, rows, pips, n, out);
    if (lanes >= 1) return rule_pips_avx2(index, strokes, rows, pips, n, out);
#endif
    rule_pips_default(index, strokes, rows, pips, n, out);
}

}  // namespace velmora_kit
