// velmora_kit._native: sampling a cycle or a recording's rows at fractional
// pips (the kernels are in interp.hpp), and the procedural rudiments by their
// own rules (../core/rudiment_rules.hpp, which the library's integer
// rudiments are made of too).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <pybind11/pybind11.h>

#include "../core/rudiment_rules.hpp"
#include "arrays.hpp"
#include "interp.hpp"
#include "kit.hpp"


namespace py = pybind11;
using namespace velmora_kit;

namespace {

Table check_cycle(const py::buffer& cycle) {
    Table c = check_table(cycle, false, "cycle");
    if (c.rows == 0 || c.rows > 65535) {
        throw py::value_error("cycle must have 1 to 65535 rows");
    }
    return c;
}

Table check_out(const Table& source, std::size_t count, const py::buffer& out) {
    Table o = check_table(out, true, "out");
    if (o.rows != count || o.cols != source.cols) {
        throw py::value_error("out must have one row per pip and as many columns as the rows read");
    }
    return o;
}

// Every pip checked, in one pass without a branch per pip; the first bad pip
// then gives its own error.
void check_pips(const Reals& p) {
    bool ok = true;
    for (std::size_t k = 0; k < p.count; ++k) ok &= (p.data[k] >= kPipMin) & (p.data[k] <= kPipMax);
    if (!ok) {
        for (std::size_t k = 0; k < p.count; ++k) check_pip(p.data[k]);
    }
}

// The procedural rule a cycle is read by in the cubic mode, or null: `rule` is
// its index in rules::kRules (-1 for none), and the cycle must be its rows.
const velmora::rules::Rule* rule_of(int rule, const Table& c, Mode mode) {
    if (rule < -1 || rule >= velmora::rules::kRuleCount) {
        throw py::value_error("rule must be -1 or the index of a procedural rudiment");
    }
    if (rule < 0) return nullptr;
    const velmora::rules::Rule& r = velmora::rules::kRules[rule];
    if (c.cols != 3 || c.rows != static_cast<std::size_t>(r.period)) {
        throw py::value_error(std::string("the cycle of ") + r.name + " must have " + std::to_string(r.period) +
                              " rows of 3 columns");
    }
    return mode == Mode::kCubic ? &r : nullptr;
}

// out[k] = the cycle read at pips[k]; every pip is checked before any is read.
void sample_cycle(const py::buffer& cycle, const py::buffer& pips, const py::buffer& out, int mode_, int rule_) {
    const Mode mode = mode_of(mode_);
    const Table c = check_cycle(cycle);
    const velmora::rules::Rule* rule = rule_of(rule_, c, mode);
    const Reals p = check_reals(pips, "pips");
    const Table o = check_out(c, p.count, out);
    check_pips(p);
    const int rows = static_cast<int>(c.rows), cols = static_cast<int>(c.cols);
    if (rule != nullptr) {
        read_rule_pips(static_cast<int>(rule - velmora::rules::kRules), c.data, p.data, p.count, o.data);
        return;
    }
    // Tangents or coefficients of the whole cycle pay off once there are enough pips to read.
    Cycle whole;
    const double* m = nullptr;
    if (mode != Mode::kLinear && p.count * 4 >= c.rows) {
        whole = Cycle(c.data, rows, cols, mode);
        m = mode == Mode::kMonotone ? whole.m.data() : whole.k.data();
    }
    const Wrap wrap(rows);
    if (cols == 3 && (mode == Mode::kLinear || (mode == Mode::kCubic && m != nullptr))) {
        read_table3(c.data, mode == Mode::kCubic ? m : nullptr, wrap, p.data, p.count, o.data);
        return;
    }
    if (cols == 3) {
        for (std::size_t k = 0; k < p.count; ++k) read_cycle<3>(c.data, m, wrap, 3, p.data[k], mode, o.data + 3 * k);
        return;
    }
    for (std::size_t k = 0; k < p.count; ++k) {
        read_cycle(c.data, m, wrap, cols, p.data[k], mode, o.data + k * c.cols);
    }
}

py::tuple sample_cycle_one(const py::buffer& cycle, double pip, int mode_, int rule_) {
    const Mode mode = mode_of(mode_);
    const Table c = check_cycle(cycle);
    const velmora::rules::Rule* rule = rule_of(rule_, c, mode);
    check_pip(pip);
    std::vector<double> v(c.cols);
    if (rule != nullptr) {
        read_rule(*rule, c.data, pip, v.data());
    } else {
        read_cycle(c.data, nullptr, Wrap(static_cast<int>(c.rows)), static_cast<int>(c.cols), pip, mode, v.data());
    }
    py::tuple result(c.cols);
    for (std::size_t a = 0; a < c.cols; ++a) result[a] = py::float_(v[a]);
    return result;
}

// Rows of a recording: block row 0 is the row of pip `first`; the recording
// answers pips first_pip .. last_pip (the block lies within them and holds the
// row before and the two after every pip read, where the recording has them).
void sample_span(const py::buffer& block, std::int64_t first, std::int64_t first_pip, std::int64_t last_pip,
                 const py::buffer& pips, const py::buffer& out, int mode_) {
    const Mode mode = mode_of(mode_);
    const Table b = check_table(block, false, "rows");
    const Reals p = check_reals(pips, "pips");
    const Table o = check_out(b, p.count, out);
    const std::int64_t n = static_cast<std::int64_t>(b.rows);
    for (std::size_t k = 0; k < p.count; ++k) {
        const double t = p.data[k];
        check_pip(t);
        const double fl = std::floor(t);
        if (t < static_cast<double>(first_pip) || t > static_cast<double>(last_pip) ||
            static_cast<std::int64_t>(fl) < first || static_cast<std::int64_t>(std::ceil(t)) >= first + n) {
            throw py::index_error("Pip outside non-looping recording");
        }
    }
    const std::size_t c = b.cols;
    auto row = [&](std::int64_t r) { return b.data + static_cast<std::size_t>(r) * c; };
    for (std::size_t k = 0; k < p.count; ++k) {
        const double t = p.data[k];
        const double fl = std::floor(t);
        const double f = t - fl;
        const std::int64_t i0 = static_cast<std::int64_t>(fl) - first;
        double* dst = o.data + k * c;
        if (f == 0.0) {
            for (std::size_t a = 0; a < c; ++a) dst[a] = row(i0)[a];
            continue;
        }
        const double* r0 = row(i0);
        const double* r1 = row(i0 + 1);
        if (mode == Mode::kLinear) {
            for (std::size_t a = 0; a < c; ++a) dst[a] = linear(r0[a], r1[a], f);
            continue;
        }
        const double* rp = i0 > 0 ? row(i0 - 1) : nullptr;
        const double* r2 = i0 + 2 < n ? row(i0 + 2) : nullptr;
        if (mode == Mode::kCubic) {
            // Beyond the recording's ends the end row stands in for the missing
            // neighbour, so the curve arrives at an end row without overshoot.
            const double* q0 = rp ? rp : r0;
            const double* q3 = r2 ? r2 : r1;
            for (std::size_t a = 0; a < c; ++a) dst[a] = catmull_rom(q0[a], r0[a], r1[a], q3[a], f);
            continue;
        }
        // Monotone: at the recording's ends the missing secant is taken equal to the one there.
        for (std::size_t a = 0; a < c; ++a) {
            const double d1 = r1[a] - r0[a];
            const double d0 = rp ? r0[a] - rp[a] : d1;
            const double d2 = r2 ? r2[a] - r1[a] : d1;
            dst[a] = hermite(r0[a], r1[a], monotone_tangent(d0, d1), monotone_tangent(d1, d2), f);
        }
    }
}

}  // namespace

void register_interp(py::module_& m) {
    m.def("sample_cycle", &sample_cycle, py::arg("cycle"), py::arg("pips"), py::arg("out"), py::arg("mode"),
          py::arg("rule") = -1);
    m.def("sample_cycle_one", &sample_cycle_one, py::arg("cycle"), py::arg("pip"), py::arg("mode"),
          py::arg("rule") = -1);
    m.def("sample_span", &sample_span, py::arg("rows"), py::arg("first"), py::arg("first_pip"), py::arg("last_pip"),
          py::arg("pips"), py::arg("out"), py::arg("mode"));
}
