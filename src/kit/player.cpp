// velmora_kit._native.Mixer: the per-sample part of velmora_kit.Player.
//
// A mixer holds layers; a layer holds voices in the order of their starts.
// A voice is one pattern's cycle (or silence) with a gain, the pip where it
// starts and the pips over which it fades in; at pip p its weight is
//   0 before start, 1 from start + blend on, and smoothstep(x) = (3 - 2x) x^2
//   with x = (p - start) / blend in between,
// and each voice covers the older ones by its weight: a layer's value is
//   sum over voices k of w_k * prod_{j newer than k} (1 - w_j) * gain_k * value_k(p).
// A restarted voice reads its pattern at p - start, the others at p, between
// rows as the mixer's mode says (interp.hpp); in the cubic mode a procedural
// built-in (a cycle that names its rule) is read by its rule instead. The
// layers are summed and every axis then limited to [-1, 1]. Sums start from
// -0.0, so a single voice of gain 1 passes its pattern's value through bit for
// bit (negative zeros included).
//
// Many frames (offsets) are mixed a block of pips at a time: each voice's
// weights for the whole block, then its pattern read for the block by the
// block readers into a scratch buffer, then its share added to the block's
// sums, then the sums limited. Each frame sees the same operations in the same
// order as a single frame's mix, so the two agree bit for bit; a voice that
// adds nothing to a frame (weight 0, or covered there) leaves that frame's sum
// as it was through a select, not a branch. A voice of weight 1 throughout
// the block (its fade over before the block's lowest pip) skips its weights,
// the first share written starts the sums instead of clearing them first, and
// a share known to be the block's last is limited straight into the output.
//
// With a constant clock the mixer also turns clock seconds into pips itself:
//   pips = (seconds - start_seconds) * bpm * 64 / 60, left to right,
// the same expression as the kit's Python clock; following a tempo map's
// native arithmetic (follow), it asks the map, and Python is not called per
// frame either way.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <pybind11/pybind11.h>

#include "../core/rudiment_rules.hpp"
#include "arrays.hpp"
#include "interp.hpp"
#include "kit.hpp"
#include "tempo.hpp"

namespace py = pybind11;
using namespace velmora_kit;

namespace {

struct Voice {
    std::shared_ptr<const Cycle> cycle;  // null: silence
    const velmora::rules::Rule* rule = nullptr;  // read by this rule instead (cubic mode only)
    double gain = 1.0;
    double start = 0.0;
    double blend = 0.0;
    bool restart = false;

    // Whether the weight is 1 at every pip from p on: p - start and its
    // quotient by blend only grow with p.
    bool whole_from(double p) const {
        if (p < start) return false;
        return !(blend > 0.0) || (p - start) / blend >= 1.0;
    }

    double weight(double p) const {
        if (p < start) return 0.0;
        if (!(blend > 0.0)) return 1.0;
        const double x = (p - start) / blend;
        if (x >= 1.0) return 1.0;
        return (3.0 - (x + x)) * (x * x);
    }
};

struct Layer {
    std::string name;
    std::vector<Voice> voices;
};

bool bool_like(PyObject* o) {
    if (PyBool_Check(o)) return true;
    const char* n = Py_TYPE(o)->tp_name;
    return std::strcmp(n, "numpy.bool_") == 0 || std::strcmp(n, "numpy.bool") == 0;
}

// A clock time: a real number (not a bool, not text), finite.
double seconds_of(py::handle h) {
    PyObject* o = h.ptr();
    double v;
    if (PyFloat_CheckExact(o)) {
        v = PyFloat_AS_DOUBLE(o);
    } else {
        if (bool_like(o) || PyUnicode_Check(o) || PyBytes_Check(o) || PyByteArray_Check(o)) {
            throw py::type_error(std::string("seconds must be a real number, not ") + Py_TYPE(o)->tp_name);
        }
        v = PyFloat_AsDouble(o);
        if (v == -1.0 && PyErr_Occurred()) throw py::error_already_set();
    }
    if (!std::isfinite(v)) throw py::value_error("seconds must be finite");
    return v;
}

// The block loops below are built also for AVX2 and AVX where the machine has
// them; the build never fuses a multiply and an add (-ffp-contract=off), so
// every lane rounds as the scalar expression. They go four values at a time
// in vectors of four lanes, lane by lane the scalar expression, the rest of a
// block one at a time.
#if defined(__x86_64__) && defined(__linux__) && (defined(__clang__) || defined(__GNUC__))
#define VELMORA_MIX_WIDE __attribute__((target_clones("avx2", "avx", "default")))
#else
#define VELMORA_MIX_WIDE
#endif

constexpr std::size_t kBlock = 512;  // pips mixed at a time: every scratch row stays in the cache

typedef double Real4 __attribute__((vector_size(32)));
typedef std::int64_t Mask4 __attribute__((vector_size(32)));

// Lanes (i, j, k, l) of x.
#if defined(__clang__)
#define VELMORA_MIX_LANES(x, i, j, k, l) __builtin_shufflevector((x), (x), i, j, k, l)
#else
#define VELMORA_MIX_LANES(x, i, j, k, l) __builtin_shuffle((x), Mask4{i, j, k, l})
#endif
// a where the mask m is all ones, b where it is 0, every bit of each.
#define VELMORA_MIX_SELECT(m, a, b) \
    reinterpret_cast<Real4>((reinterpret_cast<Mask4>(a) & (m)) | (reinterpret_cast<Mask4>(b) & ~(m)))

inline Real4 load4(const double* p) {
    Real4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store4(double* p, const Real4& v) { std::memcpy(p, &v, sizeof v); }

inline bool any4(const Mask4& m) { return (m[0] | m[1] | m[2] | m[3]) != 0; }

inline bool all4(const Mask4& m) { return (m[0] & m[1] & m[2] & m[3]) != 0; }

// Whether every x[k] lies in [lo, hi] (NaN does not).
VELMORA_MIX_WIDE bool all_within(const double* __restrict x, std::size_t n, double lo, double hi) {
    const Real4 l = {lo, lo, lo, lo}, h = {hi, hi, hi, hi};
    Mask4 ok = {-1, -1, -1, -1};
    std::size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        const Real4 v = load4(x + k);
        ok &= (v >= l) & (v <= h);
    }
    bool all = all4(ok);
    for (; k < n; ++k) all &= (x[k] >= lo) & (x[k] <= hi);
    return all;
}

// What a voice's weights over a block leave to its share of it.
enum class Reach {
    kNone,  // no frame is open to the voice (its weight or the layer's remaining share is 0 at each)
    kSome,  // some frames are
    kFull,  // every frame is, wholly: weight 1 and the layer's remaining share 1 at each
};

// w[k] = Voice::weight(p[k]) for n pips, through selects, and what they reach.
VELMORA_MIX_WIDE Reach block_weights(const double* __restrict p, std::size_t n, double start, double blend,
                                     const double* __restrict remaining, double* __restrict w) {
    const bool fades = blend > 0.0;
    const Real4 zero = {0.0, 0.0, 0.0, 0.0}, one = {1.0, 1.0, 1.0, 1.0}, three = {3.0, 3.0, 3.0, 3.0};
    const Real4 s4 = {start, start, start, start}, b4 = {blend, blend, blend, blend};
    Mask4 open = {0, 0, 0, 0}, full = {-1, -1, -1, -1};
    std::size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        const Real4 pk = load4(p + k), rk = load4(remaining + k);
        Real4 in = one;
        if (fades) {
            const Real4 x = (pk - s4) / b4;
            in = VELMORA_MIX_SELECT(x >= one, one, (three - (x + x)) * (x * x));
        }
        const Real4 wk = VELMORA_MIX_SELECT(pk < s4, zero, in);
        store4(w + k, wk);
        open |= (wk != zero) & (rk != zero);
        full &= (wk == one) & (rk == one);
    }
    bool any_open = any4(open), all_full = all4(full);
    for (; k < n; ++k) {
        double in = 1.0;
        if (fades) {
            const double x = (p[k] - start) / blend;
            in = x >= 1.0 ? 1.0 : (3.0 - (x + x)) * (x * x);
        }
        w[k] = p[k] < start ? 0.0 : in;
        any_open |= (w[k] != 0.0) & (remaining[k] != 0.0);
        all_full &= (w[k] == 1.0) & (remaining[k] == 1.0);
    }
    return all_full ? Reach::kFull : (any_open ? Reach::kSome : Reach::kNone);
}

// The lowest of n pips (n >= 1, none NaN), four lanes at a time.
VELMORA_MIX_WIDE double block_lowest(const double* __restrict p, std::size_t n) {
    double low = p[0];
    std::size_t k = 0;
    if (n >= 4) {
        Real4 low4 = load4(p);
        for (k = 4; k + 4 <= n; k += 4) {
            const Real4 pk = load4(p + k);
            low4 = VELMORA_MIX_SELECT(pk < low4, pk, low4);
        }
        for (int a = 0; a < 4; ++a) low = low4[a] < low ? low4[a] : low;
    }
    for (; k < n; ++k) low = p[k] < low ? p[k] : low;
    return low;
}

// sum = -0.0 everywhere, m values.
VELMORA_MIX_WIDE void block_clear(double* __restrict sum, std::size_t m) {
    for (std::size_t j = 0; j < m; ++j) sum[j] = -0.0;
}

// A voice that reaches every frame of a block wholly: g = (1 * 1) * gain at
// each, so sum += gain * v value by value (and nothing remains for older voices).
VELMORA_MIX_WIDE void block_add_full(const double* __restrict v, std::size_t m, double gain, double* __restrict sum) {
    for (std::size_t j = 0; j < m; ++j) sum[j] = sum[j] + gain * v[j];
}

// The same into sums not yet added to: sum = -0.0 + gain * v.
VELMORA_MIX_WIDE void block_set_full(const double* __restrict v, std::size_t m, double gain, double* __restrict sum) {
    for (std::size_t j = 0; j < m; ++j) sum[j] = -0.0 + gain * v[j];
}

// The same limited to [-1, 1] into out: a block whose one sum is that voice's.
VELMORA_MIX_WIDE void block_set_limit(const double* __restrict v, std::size_t m, double gain,
                                      double* __restrict out) {
    for (std::size_t j = 0; j < m; ++j) {
        const double s = -0.0 + gain * v[j];
        out[j] = s < -1.0 ? -1.0 : (s > 1.0 ? 1.0 : s);
    }
}

// One voice's share of a block: where the frame is open to it, sum += g * v
// with g = (w * remaining) * gain, axis by axis (v null: silence, nothing
// added); then remaining *= 1 - w. Returns whether any frame keeps a share
// for older voices. Four frames go at a time: their twelve values are three
// vectors, and their factors and masks spread over those lanes. With fresh,
// the sums are not yet written, and are read as -0.0 (the sums' start).
VELMORA_MIX_WIDE bool block_add(const double* __restrict w, const double* __restrict v, std::size_t n, double gain,
                                double* __restrict remaining, double* __restrict sum, bool fresh) {
    const Real4 zero = {0.0, 0.0, 0.0, 0.0}, one = {1.0, 1.0, 1.0, 1.0};
    const Real4 start = {-0.0, -0.0, -0.0, -0.0};
    const Real4 gains = {gain, gain, gain, gain};
    Mask4 left4 = {0, 0, 0, 0};
    std::size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        const Real4 wk = load4(w + k), rk = load4(remaining + k);
        double* s = sum + 3 * k;
        if (v != nullptr) {
            const Real4 g = (wk * rk) * gains;
            const Mask4 open = (wk != zero) & (rk != zero);
            const double* x = v + 3 * k;
            const Real4 g0 = VELMORA_MIX_LANES(g, 0, 0, 0, 1), g1 = VELMORA_MIX_LANES(g, 1, 1, 2, 2),
                        g2 = VELMORA_MIX_LANES(g, 2, 3, 3, 3);
            const Mask4 m0 = VELMORA_MIX_LANES(open, 0, 0, 0, 1), m1 = VELMORA_MIX_LANES(open, 1, 1, 2, 2),
                        m2 = VELMORA_MIX_LANES(open, 2, 3, 3, 3);
            const Real4 s0 = fresh ? start : load4(s), s1 = fresh ? start : load4(s + 4),
                        s2 = fresh ? start : load4(s + 8);
            store4(s, VELMORA_MIX_SELECT(m0, s0 + g0 * load4(x), s0));
            store4(s + 4, VELMORA_MIX_SELECT(m1, s1 + g1 * load4(x + 4), s1));
            store4(s + 8, VELMORA_MIX_SELECT(m2, s2 + g2 * load4(x + 8), s2));
        } else if (fresh) {
            store4(s, start);
            store4(s + 4, start);
            store4(s + 8, start);
        }
        const Real4 r = rk * (one - wk);
        store4(remaining + k, r);
        left4 |= r != zero;
    }
    bool left = any4(left4);
    for (; k < n; ++k) {
        const double wk = w[k], rk = remaining[k];
        if (fresh) {
            for (std::size_t a = 0; a < 3; ++a) sum[3 * k + a] = -0.0;
        }
        if (v != nullptr && wk != 0.0 && rk != 0.0) {
            const double g = (wk * rk) * gain;
            for (std::size_t a = 0; a < 3; ++a) sum[3 * k + a] += g * v[3 * k + a];
        }
        remaining[k] = rk * (1.0 - wk);
        left |= remaining[k] != 0.0;
    }
    return left;
}

// A voice of weight 1 at every frame of a block, after newer voices: where
// the frame keeps a share, sum += g * v with g = (1 * remaining) * gain, which
// is remaining * gain; nothing remains after it. With out, these are the
// block's last sums, written limited to [-1, 1] into out instead.
VELMORA_MIX_WIDE void block_add_whole(const double* __restrict v, std::size_t n, double gain,
                                      const double* __restrict remaining, double* __restrict sum,
                                      double* __restrict out) {
    const bool limit = out != nullptr;
    const Real4 zero = {0.0, 0.0, 0.0, 0.0}, lo = {-1.0, -1.0, -1.0, -1.0}, hi = {1.0, 1.0, 1.0, 1.0};
    const Real4 gains = {gain, gain, gain, gain};
    std::size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        const Real4 rk = load4(remaining + k);
        const Real4 g = rk * gains;
        const Mask4 open = rk != zero;
        const double* s = sum + 3 * k;
        const double* x = v + 3 * k;
        const Real4 g0 = VELMORA_MIX_LANES(g, 0, 0, 0, 1), g1 = VELMORA_MIX_LANES(g, 1, 1, 2, 2),
                    g2 = VELMORA_MIX_LANES(g, 2, 3, 3, 3);
        const Mask4 m0 = VELMORA_MIX_LANES(open, 0, 0, 0, 1), m1 = VELMORA_MIX_LANES(open, 1, 1, 2, 2),
                    m2 = VELMORA_MIX_LANES(open, 2, 3, 3, 3);
        const Real4 s0 = load4(s), s1 = load4(s + 4), s2 = load4(s + 8);
        Real4 t0 = VELMORA_MIX_SELECT(m0, s0 + g0 * load4(x), s0);
        Real4 t1 = VELMORA_MIX_SELECT(m1, s1 + g1 * load4(x + 4), s1);
        Real4 t2 = VELMORA_MIX_SELECT(m2, s2 + g2 * load4(x + 8), s2);
        double* d = (limit ? out : sum) + 3 * k;
        if (limit) {
            t0 = VELMORA_MIX_SELECT(t0 < lo, lo, t0);
            t0 = VELMORA_MIX_SELECT(t0 > hi, hi, t0);
            t1 = VELMORA_MIX_SELECT(t1 < lo, lo, t1);
            t1 = VELMORA_MIX_SELECT(t1 > hi, hi, t1);
            t2 = VELMORA_MIX_SELECT(t2 < lo, lo, t2);
            t2 = VELMORA_MIX_SELECT(t2 > hi, hi, t2);
        }
        store4(d, t0);
        store4(d + 4, t1);
        store4(d + 8, t2);
    }
    for (; k < n; ++k) {
        const double rk = remaining[k];
        for (std::size_t a = 0; a < 3; ++a) {
            double t = sum[3 * k + a];
            if (rk != 0.0) t += (rk * gain) * v[3 * k + a];
            if (limit) {
                out[3 * k + a] = t < -1.0 ? -1.0 : (t > 1.0 ? 1.0 : t);
            } else {
                sum[3 * k + a] = t;
            }
        }
    }
}


// pips[k] = (t[k] - start) * bpm * 64 / 60, left to right: a constant clock's pips.
VELMORA_MIX_WIDE void held_block(const double* __restrict t, std::size_t n, double start, double bpm,
                                 double* __restrict pips) {
    for (std::size_t k = 0; k < n; ++k) pips[k] = (t[k] - start) * bpm * 64.0 / 60.0;
}

// out[j] = sum[j] limited to [-1, 1], for m values.
VELMORA_MIX_WIDE void block_limit(const double* __restrict sum, std::size_t m, double* __restrict out) {
    for (std::size_t j = 0; j < m; ++j) {
        const double s = sum[j];
        out[j] = s < -1.0 ? -1.0 : (s > 1.0 ? 1.0 : s);
    }
}

// Every pip of a block checked in one pass without a branch per pip; the first
// bad pip then gives its own error.
void check_block(const double* p, std::size_t n) {
    if (!all_within(p, n, kPipMin, kPipMax)) {
        for (std::size_t k = 0; k < n; ++k) check_pip(p[k]);
    }
}

class Mixer {
public:
    Mixer(int mode, bool constant, double bpm, double start_seconds)
        : mode_(mode_of(mode)), constant_(constant), bpm_(bpm), start_seconds_(start_seconds), now_(start_seconds) {}

    double now() const { return now_; }
    int mode() const { return static_cast<int>(mode_); }

    // Adds a voice to `layer`: the layer's changes that start at or after
    // `start` are cancelled, and the voices fully covered at `now_pip` dropped.
    void add(const std::string& layer, const py::object& cycle, double gain, double start, double blend,
             bool restart, double now_pip) {
        Voice v;
        if (!cycle.is_none()) {
            const Table c = check_table(py::buffer(cycle), false, "cycle");
            if (c.rows == 0 || c.rows > 65535 || c.cols != 3) {
                throw py::value_error("cycle must have 1 to 65535 rows of 3 columns");
            }
            v.cycle = std::make_shared<const Cycle>(c.data, static_cast<int>(c.rows), 3, mode_);
            // A built-in's cycle names its procedural rule, if it has one.
            const int rule = py::hasattr(cycle, "rule") ? cycle.attr("rule").cast<int>() : -1;
            if (rule >= 0 && rule < velmora::rules::kRuleCount && mode_ == Mode::kCubic &&
                static_cast<int>(c.rows) == velmora::rules::kRules[rule].period) {
                v.rule = &velmora::rules::kRules[rule];
            }
        }
        // A start of -inf (a layer's first pattern, cut in) plays from the start of time.
        if (!std::isfinite(gain) || !(std::isfinite(start) || (start < 0.0 && !restart && blend == 0.0)) ||
            !(blend >= 0.0) || !std::isfinite(blend)) {
            throw py::value_error("gain, start and blend must be finite and blend not negative");
        }
        v.gain = gain;
        v.start = start;
        v.blend = blend;
        v.restart = restart;
        Layer* l = nullptr;
        for (Layer& each : layers_) {
            if (each.name == layer) l = &each;
        }
        if (l == nullptr) {
            layers_.push_back(Layer{layer, {}});
            l = &layers_.back();
        }
        std::vector<Voice>& vs = l->voices;
        while (!vs.empty() && vs.back().start >= start) vs.pop_back();
        vs.push_back(std::move(v));
        // The newest voice fully in at now covers every older one from now on.
        for (std::size_t k = vs.size(); k-- > 0;) {
            if (vs[k].start + vs[k].blend <= now_pip) {
                vs.erase(vs.begin(), vs.begin() + static_cast<std::ptrdiff_t>(k));
                break;
            }
        }
    }

    std::size_t voices(const std::string& layer) const {
        for (const Layer& l : layers_) {
            if (l.name == layer) return l.voices.size();
        }
        return 0;
    }

    // From now on the clock is this tempo map's.
    void follow(std::shared_ptr<const TempoCore> map) {
        if (!map) throw py::type_error("follow needs a tempo map");
        map_ = std::move(map);
        hint_ = 0;
    }

    double pips_of(double seconds) const {
        const double p = map_ ? map_->pips(seconds, hint_) : (seconds - start_seconds_) * bpm_ * 64.0 / 60.0;
        check_pip(p);
        return p;
    }

    py::tuple offset(py::handle seconds) {
        require_clock();
        const double s = seconds_of(seconds);
        const double p = pips_of(s);
        now_ = s;
        return answer(p);
    }

    py::tuple offset_at(double seconds, double pip) {
        check_pip(pip);
        now_ = seconds;
        return answer(pip);
    }

    void offsets(const py::buffer& seconds, const py::buffer& out) {
        require_clock();
        const Reals s = check_reals(seconds, "seconds");
        const Table o = check_out(s.count, out);
        // The clock first, in blocks that stay in the cache, then the mix of each block's pips;
        // out is the caller's to discard when a time is refused, and now stays.
        if (!all_within(s.data, s.count, -DBL_MAX, DBL_MAX)) throw py::value_error("seconds must be finite");
        double pips[kBlock];
        for (std::size_t first = 0; first < s.count; first += kBlock) {
            const std::size_t n = std::min(kBlock, s.count - first);
            const double* t = s.data + first;
            if (map_) {
                map_->pips(t, pips, n, hint_);  // a segment's run of times at a time, in vector registers
            } else {
                held_block(t, n, start_seconds_, bpm_, pips);
            }
            check_block(pips, n);
            mix(pips, n, o.data + 3 * first);
        }
        if (s.count) now_ = s.data[s.count - 1];
    }

    void offsets_at(double last_seconds, const py::buffer& pips, const py::buffer& out) {
        const Reals p = check_reals(pips, "pips");
        const Table o = check_out(p.count, out);
        check_block(p.data, p.count);
        for (std::size_t first = 0; first < p.count; first += kBlock) {
            mix(p.data + first, std::min(kBlock, p.count - first), o.data + 3 * first);
        }
        if (p.count) now_ = last_seconds;
    }

private:
    void require_clock() const {
        if (!constant_ && !map_) throw py::type_error("this mixer has no clock of its own");
    }

    static Table check_out(std::size_t count, const py::buffer& out) {
        Table o = check_table(out, true, "out");
        if (o.rows != count || o.cols != 3) throw py::value_error("out must have the shape (n, 3)");
        return o;
    }

    py::tuple answer(double p) const {
        double v[3];
        eval(p, v);
        return py::make_tuple(v[0], v[1], v[2]);
    }

    void eval(double p, double* out) const {
        double sum[3] = {-0.0, -0.0, -0.0};
        for (const Layer& l : layers_) {
            double remaining = 1.0;
            for (auto it = l.voices.rbegin(); it != l.voices.rend(); ++it) {
                const double w = it->weight(p);
                if (w == 0.0) continue;
                if (it->cycle) {
                    const Cycle& c = *it->cycle;
                    const double at = it->restart ? p - it->start : p;
                    double v[3];
                    if (it->rule != nullptr) {
                        read_rule(*it->rule, c.y.data(), at, v);
                    } else {
                        read_cycle<3>(c.y.data(), mode_ == Mode::kMonotone ? c.m.data() : c.k.data(), c.wrap, 3,
                                      at, mode_, v);
                    }
                    const double g = (w * remaining) * it->gain;
                    sum[0] += g * v[0];
                    sum[1] += g * v[1];
                    sum[2] += g * v[2];
                }
                remaining *= 1.0 - w;
                if (remaining == 0.0) break;
            }
        }
        for (int a = 0; a < 3; ++a) {
            const double s = sum[a];
            out[a] = s < -1.0 ? -1.0 : (s > 1.0 ? 1.0 : s);
        }
    }

    // One voice's pattern at n pips (n <= kBlock) into v, n rows of 3; `at`
    // is scratch for a restarted voice's pips.
    void read_block(const Voice& voice, const double* p, std::size_t n, double* at, double* v) const {
        const double* q = p;
        if (voice.restart) {
            const double start = voice.start;
            for (std::size_t k = 0; k < n; ++k) at[k] = p[k] - start;
            q = at;
        }
        const Cycle& c = *voice.cycle;
        if (voice.rule != nullptr) {
            const velmora::rules::Rule& r = *voice.rule;
            read_rule_pips(static_cast<int>(&r - velmora::rules::kRules), c.y.data(), q, n, v);
        } else if (mode_ == Mode::kMonotone) {
            for (std::size_t k = 0; k < n; ++k) read_cycle<3>(c.y.data(), c.m.data(), c.wrap, 3, q[k], mode_, v + 3 * k);
        } else {
            read_table3(c.y.data(), mode_ == Mode::kCubic ? c.k.data() : nullptr, c.wrap, q, n, v);
        }
    }

    // eval of n pips (n <= kBlock) into out, n rows of 3, a voice at a time.
    // A voice wholly in over the block (weight 1 at every pip from the
    // block's lowest on) is added without its weights; the first share
    // written starts the sums itself, and the last one, where it is known
    // to be last, is limited straight into out.
    void mix(const double* p, std::size_t n, double* out) const {
        double sum[3 * kBlock];
        double remaining[kBlock];
        double w[kBlock];
        double at[kBlock];
        double v[3 * kBlock];
        const double lowest = block_lowest(p, n);
        bool fresh = true;  // sum is all -0.0 still, not yet written
        for (std::size_t li = 0; li < layers_.size(); ++li) {
            const Layer& l = layers_[li];
            const bool last_layer = li + 1 == layers_.size();
            bool untouched = true;  // no voice of the layer has added to the block: remaining is 1 throughout
            for (auto it = l.voices.rbegin(); it != l.voices.rend(); ++it) {
                const bool sounds = static_cast<bool>(it->cycle);
                const bool whole = it->whole_from(lowest);
                if (whole && !untouched) {
                    // weight 1 everywhere after newer voices: what they left, and nothing after it
                    if (sounds) {
                        read_block(*it, p, n, at, v);
                        if (last_layer) {
                            block_add_whole(v, n, it->gain, remaining, sum, out);
                            return;
                        }
                        block_add_whole(v, n, it->gain, remaining, sum, nullptr);
                    }
                    break;
                }
                Reach reach = Reach::kFull;  // a whole voice first in its layer covers every older one
                if (!whole) {
                    if (untouched) std::fill(remaining, remaining + n, 1.0);
                    reach = block_weights(p, n, it->start, it->blend, remaining, w);
                }
                if (reach == Reach::kNone) continue;
                if (sounds) read_block(*it, p, n, at, v);
                if (reach == Reach::kFull) {
                    if (sounds && fresh && layers_.size() == 1) {
                        block_set_limit(v, 3 * n, it->gain, out);  // the one voice heard: straight out
                        return;
                    }
                    if (sounds && fresh) {
                        block_set_full(v, 3 * n, it->gain, sum);
                        fresh = false;
                    } else if (sounds) {
                        block_add_full(v, 3 * n, it->gain, sum);
                    }
                    break;
                }
                const bool left = block_add(w, sounds ? v : nullptr, n, it->gain, remaining, sum, fresh);
                fresh = false;
                untouched = false;
                if (!left) break;
            }
        }
        if (fresh) block_clear(sum, 3 * n);
        block_limit(sum, 3 * n, out);
    }

    Mode mode_;
    bool constant_;
    double bpm_;
    double start_seconds_;
    double now_;
    std::shared_ptr<const TempoCore> map_;
    mutable std::size_t hint_ = 0;  // the map's segment of the latest time asked for
    std::vector<Layer> layers_;
};

}  // namespace

void register_player(py::module_& m) {
    py::class_<Mixer>(m, "Mixer")
        .def(py::init<int, bool, double, double>(), py::arg("mode"), py::arg("constant"), py::arg("bpm"),
             py::arg("start_seconds"))
        .def_property_readonly("now", &Mixer::now)
        .def_property_readonly("mode", &Mixer::mode)
        .def("add", &Mixer::add, py::arg("layer"), py::arg("cycle"), py::arg("gain"), py::arg("start"),
             py::arg("blend"), py::arg("restart"), py::arg("now_pip"))
        .def("voices", &Mixer::voices, py::arg("layer"))
        .def("follow", &Mixer::follow, py::arg("map"))
        .def("pips_of", &Mixer::pips_of, py::arg("seconds"))
        .def("offset", &Mixer::offset, py::arg("seconds"))
        .def("offset_at", &Mixer::offset_at, py::arg("seconds"), py::arg("pip"))
        .def("offsets", &Mixer::offsets, py::arg("seconds"), py::arg("out"))
        .def("offsets_at", &Mixer::offsets_at, py::arg("last_seconds"), py::arg("pips"), py::arg("out"));
}
