// The arithmetic of velmora_kit.TempoMap: clock seconds to fractional pips and
// back through tempo segments, the tempo at a time, and bars through meters.
//
// Segment i starts at clock time t[i] and pip p[i] with tempo b[i] (bpm) and
// slope k[i] (bpm per second; 0 for a held tempo), and ends where segment
// i + 1 starts (te, pe; infinite for the last) with tempo be[i]. With
// dt = s - t[i] and u = te[i] - s,
//   pips(s) = p[i] + (dt * b + 0.5 * k * dt * dt) * 64 / 60            (k >= 0)
//           = pe[i] - (u * be - 0.5 * k * u * u) * 64 / 60             (k < 0)
// and the inverse solves the quadratic without cancellation, from the start
// of a slowing ramp and from the end of a quickening one:
//   dt = 2q / (b + sqrt(b * b + 2 k q)),  q = (p - p[i]) * 60 / 64.
// Every value is kept within its segment's bounds, and before the first
// segment the first tempo holds. Each expression is written in the order of
// its operations, left to right, so that the doubles are those of the same
// closed forms evaluated term by term elsewhere (the build keeps the compiler
// from contracting them into fused multiply-adds).
//
// Meters: meter j starts at pip mp[j] with bars of ml[j] pips; its first bar
// is bar mb[j] (a bar cut short by the next meter still counts). A pip within
// kSnapPips (1e-9 beat) of a bar line reads as that line: its bar at beat 0.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace velmora_kit {

constexpr double kPipsPerBeat = 64.0;
constexpr double kSnapPips = 1e-9 * kPipsPerBeat;

// The index of the last element of sorted v at or before x (0 when x comes
// before v[0]): bisect_right - 1, without a branch per level.
inline std::size_t segment_of(const double* v, std::size_t n, double x) {
    const double* base = v;
    std::size_t len = n;
    while (len > 1) {
        const std::size_t half = len / 2;
        base = base[half] <= x ? base + half : base;
        len -= half;
    }
    return static_cast<std::size_t>(base - v);
}

// One held tempo over many values, in vector registers as wide as the processor has (the
// divisions bound these loops); each element is still the expression's own double.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_ADDRESS__)
#define VELMORA_KIT_WIDE __attribute__((target_clones("avx2", "default")))
#else
#define VELMORA_KIT_WIDE
#endif

VELMORA_KIT_WIDE inline void held_pips(const double* s, double* out, std::size_t n, double t0, double p0, double b0) {
    for (std::size_t k = 0; k < n; ++k) out[k] = p0 + (s[k] - t0) * b0 * 64.0 / 60.0;
}

VELMORA_KIT_WIDE inline void held_seconds(const double* q, double* out, std::size_t n, double t0, double p0,
                                          double b0) {
    for (std::size_t k = 0; k < n; ++k) out[k] = t0 + (q[k] - p0) * 60.0 / (b0 * 64.0);
}

// One segment over many times, all of them at or after its start: pips_in's
// expressions lane by lane (k_ >= 0 from the start, k_ < 0 from the end).
VELMORA_KIT_WIDE inline void rising_pips(const double* s, double* out, std::size_t n, double t0, double p0, double b0,
                                         double k0, double pe) {
    for (std::size_t j = 0; j < n; ++j) {
        const double dt = s[j] - t0;
        const double v = p0 + (dt * b0 + 0.5 * k0 * dt * dt) * 64.0 / 60.0;
        out[j] = pe < v ? pe : v;
    }
}

VELMORA_KIT_WIDE inline void falling_pips(const double* s, double* out, std::size_t n, double te, double p0, double be,
                                          double k0, double pe) {
    for (std::size_t j = 0; j < n; ++j) {
        const double u = te - s[j];
        const double v = pe - (u * be - 0.5 * k0 * u * u) * 64.0 / 60.0;
        out[j] = p0 > v ? p0 : v;
    }
}

typedef double TimeLanes4 __attribute__((vector_size(32)));
typedef std::int64_t TimeMask4 __attribute__((vector_size(32)));

// The first index from e on (e <= n) whose time lies outside [lo, hi), or n:
// eight times to a step while all of them lie inside, then one by one.
VELMORA_KIT_WIDE inline std::size_t run_end(const double* s, std::size_t e, std::size_t n, double lo, double hi) {
    const TimeLanes4 l = {lo, lo, lo, lo}, h = {hi, hi, hi, hi};
    while (e + 8 <= n) {
        TimeLanes4 a, b;
        std::memcpy(&a, s + e, sizeof a);
        std::memcpy(&b, s + e + 4, sizeof b);
        const TimeMask4 in = (a >= l) & (a < h) & (b >= l) & (b < h);
        if (!((in[0] & in[1] & in[2] & in[3]) != 0)) break;
        e += 8;
    }
    while (e < n && s[e] >= lo && s[e] < hi) ++e;
    return e;
}

struct BarBeat {
    std::int64_t bar;
    double beat;
};

class TempoCore {
public:
    // Segments from their starts (t, p), tempos (b), slopes (k) and end tempos
    // (be); meters from their first beats and beats a bar.
    TempoCore(std::vector<double> t, std::vector<double> p, std::vector<double> b, std::vector<double> k,
              std::vector<double> be, const std::vector<double>& meter_beats, const std::vector<double>& meter_bpb)
        : t_(std::move(t)), p_(std::move(p)), b_(std::move(b)), k_(std::move(k)), be_(std::move(be)) {
        const std::size_t n = t_.size();
        if (n == 0 || p_.size() != n || b_.size() != n || k_.size() != n || be_.size() != n) {
            throw std::invalid_argument("tempo segments must be at least one, each with a time, pip, tempo, slope "
                                        "and end tempo");
        }
        if (meter_beats.empty() || meter_beats.size() != meter_bpb.size()) {
            throw std::invalid_argument("meters must be at least one, each with a beat and beats a bar");
        }
        te_.assign(t_.begin() + 1, t_.end());
        te_.push_back(INFINITY);
        pe_.assign(p_.begin() + 1, p_.end());
        pe_.push_back(INFINITY);
        single_ = n == 1;
        for (std::size_t j = 0; j < meter_beats.size(); ++j) {
            mp_.push_back(meter_beats[j] * kPipsPerBeat);
            ml_.push_back(meter_bpb[j] * kPipsPerBeat);
            if (j == 0) {
                mb_.push_back(0);
            } else {
                // A change within rounding of a bar line opens no empty bar.
                const double span = (mp_[j] - mp_[j - 1]) / ml_[j - 1];
                mb_.push_back(mb_[j - 1] + static_cast<std::int64_t>(std::ceil(span - 1e-9)));
            }
        }
    }

    std::size_t size() const { return t_.size(); }

    double pips(double s) const { return pips_in(segment_of(t_.data(), t_.size(), s), s); }

    // pips(s), starting the search from segment `hint` (the last one used), which a clock moving
    // on finds again or finds next; `hint` becomes the segment of s.
    double pips(double s, std::size_t& hint) const {
        hint = segment_near(t_, hint, s);
        return pips_in(hint, s);
    }

    // out[k] = pips(s[k]) for sorted or unsorted times.
    void pips(const double* s, double* out, std::size_t n) const {
        std::size_t hint = 0;
        pips(s, out, n, hint);
    }

    // The same from segment `hint`, which becomes that of the last time. Times
    // in order fall into runs within one segment, each evaluated in one loop;
    // a short run (times out of order) goes time by time.
    void pips(const double* s, double* out, std::size_t n, std::size_t& hint) const {
        if (single_) {
            held_pips(s, out, n, t_[0], p_[0], b_[0]);
            return;
        }
        constexpr std::size_t kShortRun = 8;
        std::size_t k = 0;
        while (k < n) {
            const std::size_t i = segment_near(t_, hint, s[k]);
            const double lo = t_[i], hi = te_[i];
            std::size_t e = k + 1;
            // Before the first segment its tempo holds, by another expression: such times run alone.
            if (s[k] >= lo && e < n && s[e] >= lo && s[e] < hi) e = run_end(s, e + 1, n, lo, hi);
            if (e - k < kShortRun) {
                for (std::size_t j = k; j < e; ++j) out[j] = pips_in(i, s[j]);
            } else if (k_[i] < 0) {
                falling_pips(s + k, out + k, e - k, te_[i], p_[i], be_[i], k_[i], pe_[i]);
            } else {
                rising_pips(s + k, out + k, e - k, t_[i], p_[i], b_[i], k_[i], pe_[i]);
            }
            hint = i;
            k = e;
        }
    }

    // out[k] = seconds(q[k]).
    void seconds(const double* q, double* out, std::size_t n) const {
        if (single_) {
            held_seconds(q, out, n, t_[0], p_[0], b_[0]);
            return;
        }
        std::size_t hint = 0;
        for (std::size_t k = 0; k < n; ++k) {
            hint = segment_near(p_, hint, q[k]);
            out[k] = seconds_in(hint, q[k]);
        }
    }

    double pips_in(std::size_t i, double s) const {
        const double dt = s - t_[i];
        if (single_) return p_[i] + dt * b_[i] * 64.0 / 60.0;
        const double k = dt < 0 ? 0.0 : k_[i];
        if (k < 0) {
            const double u = te_[i] - s;
            return max_first(pe_[i] - (u * be_[i] - 0.5 * k * u * u) * 64.0 / 60.0, p_[i]);
        }
        return min_first(p_[i] + (dt * b_[i] + 0.5 * k * dt * dt) * 64.0 / 60.0, pe_[i]);
    }

    double seconds(double q) const { return seconds_in(segment_of(p_.data(), p_.size(), q), q); }

    double seconds_in(std::size_t i, double q) const {
        const double dp = q - p_[i];
        const double held = t_[i] + dp * 60.0 / (b_[i] * 64.0);
        if (single_) return held;
        const double k = dp < 0 ? 0.0 : k_[i];
        if (k < 0) {
            const double x = dp * 60.0 / 64.0;
            return min_first(t_[i] + 2.0 * x / (b_[i] + std::sqrt(max_first(b_[i] * b_[i] + 2.0 * k * x, 0.0))),
                             te_[i]);
        }
        if (k > 0) {
            const double x = max_first(pe_[i] - q, 0.0) * 60.0 / 64.0;
            return max_first(te_[i] - 2.0 * x / (be_[i] + std::sqrt(max_first(be_[i] * be_[i] - 2.0 * k * x, 0.0))),
                             t_[i]);
        }
        return min_first(held, te_[i]);
    }

    double bpm(double s) const {
        const std::size_t i = segment_of(t_.data(), t_.size(), s);
        if (k_[i] == 0) return b_[i];
        const double dt = max_first(s - t_[i], 0.0);
        return min_first(dt, te_[i] - t_[i]) * k_[i] + b_[i];
    }

    // The bar holding pip q and the beat within it, from 0.
    BarBeat bar_beat(double q) const {
        std::size_t j;
        double n, inside;
        locate(q, j, n, inside);
        if (j + 1 < mp_.size() && mp_[j + 1] - q <= kSnapPips) return {mb_[j + 1], 0.0};
        std::int64_t bar = mb_[j] + static_cast<std::int64_t>(n);
        if (inside <= kSnapPips) return {bar, 0.0};
        if (ml_[j] - inside <= kSnapPips) return {bar + 1, 0.0};
        return {bar, inside / kPipsPerBeat};
    }

    // The first bar line at or after pip q (or within kSnapPips before it).
    double next_bar_pip(double q) const {
        std::size_t j;
        double n, inside;
        locate(q, j, n, inside);
        const bool more = j + 1 < mp_.size();
        if (more && mp_[j + 1] - q <= kSnapPips) return mp_[j + 1];
        const double start = mp_[j], length = ml_[j];
        if (inside <= kSnapPips) return start + n * length;
        double line = start + (n + 1.0) * length;
        if (line < q) line += length;  // q - start lost q's last digits
        return more ? min_first(line, mp_[j + 1]) : line;
    }

    // The pip at which bar `bar` starts.
    double bar_pip(std::int64_t bar) const {
        std::size_t j = 0;
        while (j + 1 < mb_.size() && mb_[j + 1] <= bar) ++j;
        return mp_[j] + static_cast<double>(bar - mb_[j]) * ml_[j];
    }

private:
    // segment_of(v, x), trying segment h and the one after it first.
    static std::size_t segment_near(const std::vector<double>& v, std::size_t h, double x) {
        const std::size_t n = v.size();
        if (v[h] <= x) {
            if (h + 1 == n || x < v[h + 1]) return h;
            if (h + 2 == n || x < v[h + 2]) return h + 1;
        }
        return segment_of(v.data(), n, x);
    }

    // min and max that return their first argument on a tie, as a scalar
    // minimum over (value, bound) does.
    static double min_first(double a, double b) { return b < a ? b : a; }
    static double max_first(double a, double b) { return b > a ? b : a; }

    // Meter j of pip q, whole bars n from its start, and the pips inside the bar.
    void locate(double q, std::size_t& j, double& n, double& inside) const {
        j = segment_of(mp_.data(), mp_.size(), q);
        const double rel = q - mp_[j];
        const double length = ml_[j];
        n = std::floor(rel / length);
        inside = rel - n * length;
        if (inside < 0) {
            n -= 1.0;
            inside += length;
        } else if (inside >= length) {
            n += 1.0;
            inside -= length;
        }
    }

    std::vector<double> t_, p_, b_, k_, be_, te_, pe_;
    std::vector<double> mp_, ml_;
    std::vector<std::int64_t> mb_;
    bool single_ = true;
};

}  // namespace velmora_kit
