// velmora_kit._native: sampling a cycle or a recording's rows at fractional
// pips (the kernel is in interp.hpp).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <pybind11/pybind11.h>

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

// out[k] = the cycle read at pips[k]; every pip is checked before any is read.
void sample_cycle(const py::buffer& cycle, const py::buffer& pips, const py::buffer& out, bool smooth) {
    const Table c = check_cycle(cycle);
    const Reals p = check_reals(pips, "pips");
    const Table o = check_out(c, p.count, out);
    for (std::size_t k = 0; k < p.count; ++k) check_pip(p.data[k]);
    const int rows = static_cast<int>(c.rows), cols = static_cast<int>(c.cols);
    // Tangents of the whole cycle pay off once there are enough pips to read.
    Cycle tangents;
    const double* m = nullptr;
    if (smooth && p.count * 4 >= c.rows) {
        tangents = Cycle(c.data, rows, cols, true);
        m = tangents.m.data();
    }
    const Wrap wrap(rows);
    for (std::size_t k = 0; k < p.count; ++k) {
        read_cycle(c.data, m, wrap, cols, p.data[k], smooth, o.data + k * c.cols);
    }
}

py::tuple sample_cycle_one(const py::buffer& cycle, double pip, bool smooth) {
    const Table c = check_cycle(cycle);
    check_pip(pip);
    std::vector<double> v(c.cols);
    read_cycle(c.data, nullptr, Wrap(static_cast<int>(c.rows)), static_cast<int>(c.cols), pip, smooth, v.data());
    py::tuple result(c.cols);
    for (std::size_t a = 0; a < c.cols; ++a) result[a] = py::float_(v[a]);
    return result;
}

// Rows of a recording: block row 0 is the row of pip `first`; the recording
// answers pips first_pip .. last_pip (the block lies within them and holds the
// row before and the two after every pip read, where the recording has them).
void sample_span(const py::buffer& block, std::int64_t first, std::int64_t first_pip, std::int64_t last_pip,
                 const py::buffer& pips, const py::buffer& out, bool smooth) {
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
        if (!smooth) {
            for (std::size_t a = 0; a < c; ++a) dst[a] = linear(r0[a], r1[a], f);
            continue;
        }
        // At the recording's ends the missing secant is taken equal to the one there.
        const double* rp = i0 > 0 ? row(i0 - 1) : nullptr;
        const double* r2 = i0 + 2 < n ? row(i0 + 2) : nullptr;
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
    m.def("sample_cycle", &sample_cycle, py::arg("cycle"), py::arg("pips"), py::arg("out"), py::arg("smooth"));
    m.def("sample_cycle_one", &sample_cycle_one, py::arg("cycle"), py::arg("pip"), py::arg("smooth"));
    m.def("sample_span", &sample_span, py::arg("rows"), py::arg("first"), py::arg("first_pip"), py::arg("last_pip"),
          py::arg("pips"), py::arg("out"), py::arg("smooth"));
}
