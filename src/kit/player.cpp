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
// as it was through a select, not a branch.
//
// With a constant clock the mixer also turns clock seconds into pips itself:
//   pips = (seconds - start_seconds) * bpm * 64 / 60, left to right,
// the same expression as the kit's Python clock; following a tempo map's
// native arithmetic (follow), it asks the map, and Python is not called per
// frame either way.
#include <algorithm>
#include <cmath>
#include <cstddef>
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

// The block loops below are built also for AVX where the machine has it (no
// fused multiply-adds there, so every lane rounds as the scalar expression).
#if defined(__x86_64__) && defined(__linux__) && (defined(__clang__) || defined(__GNUC__))
#define VELMORA_MIX_WIDE __attribute__((target_clones("avx", "default")))
#else
#define VELMORA_MIX_WIDE
#endif

constexpr std::size_t kBlock = 512;  // pips mixed at a time: every scratch row stays in the cache

// w[k] = Voice::weight(p[k]) for n pips, through selects; returns whether any
// frame is still open to the voice there (its weight and the layer's
// remaining share both non-zero).
VELMORA_MIX_WIDE bool block_weights(const double* __restrict p, std::size_t n, double start, double blend,
                                    const double* __restrict remaining, double* __restrict w) {
    bool open = false;
    if (blend > 0.0) {
        for (std::size_t k = 0; k < n; ++k) {
            const double x = (p[k] - start) / blend;
            const double in = x >= 1.0 ? 1.0 : (3.0 - (x + x)) * (x * x);
            w[k] = p[k] < start ? 0.0 : in;
            open |= (w[k] != 0.0) & (remaining[k] != 0.0);
        }
    } else {
        for (std::size_t k = 0; k < n; ++k) {
            w[k] = p[k] < start ? 0.0 : 1.0;
            open |= (w[k] != 0.0) & (remaining[k] != 0.0);
        }
    }
    return open;
}

// One voice's share of a block: where the frame is open to it, sum += g * v
// with g = (w * remaining) * gain, axis by axis (v null: silence, nothing
// added); then remaining *= 1 - w. Returns whether any frame keeps a share
// for older voices.
VELMORA_MIX_WIDE bool block_add(const double* __restrict w, const double* __restrict v, std::size_t n, double gain,
                                double* __restrict remaining, double* __restrict sum) {
    if (v != nullptr) {
        for (std::size_t k = 0; k < n; ++k) {
            const double wk = w[k], rk = remaining[k];
            const bool open = (wk != 0.0) & (rk != 0.0);
            const double g = (wk * rk) * gain;
            double* s = sum + 3 * k;
            const double* x = v + 3 * k;
            const double s0 = s[0] + g * x[0], s1 = s[1] + g * x[1], s2 = s[2] + g * x[2];
            s[0] = open ? s0 : s[0];
            s[1] = open ? s1 : s[1];
            s[2] = open ? s2 : s[2];
        }
    }
    bool left = false;
    for (std::size_t k = 0; k < n; ++k) {
        remaining[k] = remaining[k] * (1.0 - w[k]);
        left |= remaining[k] != 0.0;
    }
    return left;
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
    bool ok = true;
    for (std::size_t k = 0; k < n; ++k) ok &= (p[k] >= kPipMin) & (p[k] <= kPipMax);
    if (!ok) {
        for (std::size_t k = 0; k < n; ++k) check_pip(p[k]);
    }
}

class Mixer {
public:
    Mixer(int mode, bool constant, double bpm, double start_seconds)
        : mode_(checked_mode(mode)), constant_(constant), bpm_(bpm), start_seconds_(start_seconds), now_(start_seconds) {}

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
        for (std::size_t k = 0; k < s.count; ++k) {
            if (!std::isfinite(s.data[k])) throw py::value_error("seconds must be finite");
        }
        double pips[kBlock];
        for (std::size_t first = 0; first < s.count; first += kBlock) {
            const std::size_t n = std::min(kBlock, s.count - first);
            const double* t = s.data + first;
            if (map_ && map_->size() == 1) {
                map_->pips(t, pips, n);  // one held tempo: the same expression, in vector registers
            } else if (map_) {
                for (std::size_t k = 0; k < n; ++k) pips[k] = map_->pips(t[k], hint_);
            } else {
                const double start = start_seconds_, bpm = bpm_;
                for (std::size_t k = 0; k < n; ++k) pips[k] = (t[k] - start) * bpm * 64.0 / 60.0;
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
    static Mode checked_mode(int mode) {
        if (mode < 0 || mode > 2) throw py::value_error("mode must be 0 (linear), 1 (cubic) or 2 (monotone)");
        return static_cast<Mode>(mode);
    }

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
                        read_rule(it->rule->at, it->rule->period, c.y.data(), at, v);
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
            for (std::size_t k = 0; k < n; ++k) read_rule(r.at, r.period, c.y.data(), q[k], v + 3 * k);
        } else if (mode_ == Mode::kMonotone) {
            for (std::size_t k = 0; k < n; ++k) read_cycle<3>(c.y.data(), c.m.data(), c.wrap, 3, q[k], mode_, v + 3 * k);
        } else {
            read_table3(c.y.data(), mode_ == Mode::kCubic ? c.k.data() : nullptr, c.wrap, q, n, v);
        }
    }

    // eval of n pips (n <= kBlock) into out, n rows of 3, a voice at a time.
    void mix(const double* p, std::size_t n, double* out) const {
        double sum[3 * kBlock];
        double remaining[kBlock];
        double w[kBlock];
        double at[kBlock];
        double v[3 * kBlock];
        std::fill(sum, sum + 3 * n, -0.0);
        for (const Layer& l : layers_) {
            std::fill(remaining, remaining + n, 1.0);
            for (auto it = l.voices.rbegin(); it != l.voices.rend(); ++it) {
                if (!block_weights(p, n, it->start, it->blend, remaining, w)) continue;
                const bool sounds = static_cast<bool>(it->cycle);
                if (sounds) read_block(*it, p, n, at, v);
                if (!block_add(w, sounds ? v : nullptr, n, it->gain, remaining, sum)) break;
            }
        }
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
