// velmora_kit._native: batch sampling into caller-provided buffers.
//
// Every function fills a C-contiguous (n, 3) float64 buffer from a
// C-contiguous 1-D int32 buffer of pips. A built-in or library pattern comes
// as the rows of one cycle, sampled once through the module, and each pip is
// answered from them with wrap_pip; a caller pattern is sampled directly. The
// results are the values the pattern's own sample returns, bit for bit.
//
// The part links no pattern tables: the module holds the only copy.
#include <cstddef>
#include <cstdint>
#include <string>

#include <pybind11/pybind11.h>

#include <velmora/patterns.hpp>
#include <velmora/time.hpp>

#include "kit.hpp"

namespace py = pybind11;

namespace {

// The buffers stay exported (and so cannot be resized) while the infos live.
struct Rows {
    py::buffer_info info;
    double* data = nullptr;
    std::size_t count = 0;
};

Rows check_rows(const py::buffer& buffer, bool writable, const char* what) {
    Rows r{buffer.request(writable), nullptr, 0};
    const py::buffer_info& b = r.info;
    if (b.ndim != 2 || b.itemsize != 8 || b.format != py::format_descriptor<double>::format()) {
        throw py::type_error(std::string(what) + " must be a 2-D buffer of float64");
    }
    if (b.shape[1] != 3) {
        throw py::value_error(std::string(what) + " must have 3 columns");
    }
    if (b.shape[0] > 0 && (b.strides[1] != 8 || (b.shape[0] > 1 && b.strides[0] != 24))) {
        throw py::value_error(std::string(what) + " must be C-contiguous");
    }
    r.data = static_cast<double*>(b.ptr);
    r.count = static_cast<std::size_t>(b.shape[0]);
    return r;
}

struct Pips {
    py::buffer_info info;
    const std::int32_t* data = nullptr;
    std::size_t count = 0;
};

Pips check_pips(const py::buffer& buffer) {
    Pips p{buffer.request(), nullptr, 0};
    const py::buffer_info& b = p.info;
    if (b.ndim != 1 || b.itemsize != 4 || b.format != py::format_descriptor<std::int32_t>::format()) {
        throw py::type_error("pips must be a 1-D buffer of int32");
    }
    if (b.shape[0] > 1 && b.strides[0] != 4) {
        throw py::value_error("pips must be contiguous");
    }
    p.data = static_cast<const std::int32_t*>(b.ptr);
    p.count = static_cast<std::size_t>(b.shape[0]);
    return p;
}

Rows check_out(const Pips& pips, const py::buffer& out) {
    Rows r = check_rows(out, true, "out");
    if (r.count != pips.count) {
        throw py::value_error("out must have the shape (len(pips), 3)");
    }
    return r;
}

}  // namespace

PYBIND11_MODULE(_native, m) {
    m.doc() = "Batch sampling of velmora patterns into buffers";

    // out[k] = cycle[wrap_pip(pips[k], len(cycle))]
    m.def("gather",
          [](const py::buffer& cycle, const py::buffer& pips, const py::buffer& out) {
              const Rows c = check_rows(cycle, false, "cycle");
              if (c.count == 0 || c.count > 65535) {
                  throw py::value_error("cycle must have 1 to 65535 rows");
              }
              const Pips p = check_pips(pips);
              const Rows o = check_out(p, out);
              const int period = static_cast<int>(c.count);
              for (std::size_t k = 0; k < p.count; ++k) {
                  const double* row = c.data + 3 * static_cast<std::size_t>(velmora::wrap_pip(p.data[k], period));
                  double* dst = o.data + 3 * k;
                  dst[0] = row[0];
                  dst[1] = row[1];
                  dst[2] = row[2];
              }
          },
          py::arg("cycle"), py::arg("pips"), py::arg("out"));

    // A caller pattern is already a table: sample it pip by pip.
    m.def("sample_pattern",
          [](const velmora::SampledPattern& pattern, const py::buffer& pips, const py::buffer& out) {
              const Pips p = check_pips(pips);
              const Rows o = check_out(p, out);
              for (std::size_t k = 0; k < p.count; ++k) {
                  const velmora::Offset3 v = pattern.sample(p.data[k]);
                  double* dst = o.data + 3 * k;
                  dst[0] = v.x;
                  dst[1] = v.y;
                  dst[2] = v.z;
              }
          },
          py::arg("pattern"), py::arg("pips"), py::arg("out"));

    register_interp(m);
    register_player(m);
}
