// velmora_kit._native: batch sampling into caller-provided buffers.
//
// Every function fills a C-contiguous (n, 3) float64 buffer from a
// C-contiguous 1-D int32 buffer of pips. A looping pattern repeats with its
// period P, so when there are more pips than P the P rows of one cycle are
// sampled once and the pips are answered from that copy with wrap_pip;
// otherwise each pip is sampled directly. The results are the same values
// that the pattern's own sample returns, bit for bit.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <pybind11/pybind11.h>

#include <velmora/catalogue.hpp>
#include <velmora/patterns.hpp>
#include <velmora/time.hpp>

namespace py = pybind11;

namespace {

struct Batch {
    const std::int32_t* pips = nullptr;
    double* out = nullptr;
    std::size_t count = 0;
};

// The buffers stay exported (and so cannot be resized) while the infos live.
struct Buffers {
    py::buffer_info pips;
    py::buffer_info out;
    Batch batch;
};

Buffers check_buffers(const py::buffer& pips, const py::buffer& out) {
    Buffers b{pips.request(), out.request(true), {}};
    if (b.pips.ndim != 1 || b.pips.itemsize != 4 || b.pips.format != py::format_descriptor<std::int32_t>::format()) {
        throw py::type_error("pips must be a 1-D buffer of int32");
    }
    if (b.pips.shape[0] > 1 && b.pips.strides[0] != 4) {
        throw py::value_error("pips must be contiguous");
    }
    if (b.out.ndim != 2 || b.out.itemsize != 8 || b.out.format != py::format_descriptor<double>::format()) {
        throw py::type_error("out must be a 2-D buffer of float64");
    }
    if (b.out.shape[0] != b.pips.shape[0] || b.out.shape[1] != 3) {
        throw py::value_error("out must have the shape (len(pips), 3)");
    }
    if (b.out.shape[0] > 0 && (b.out.strides[1] != 8 || (b.out.shape[0] > 1 && b.out.strides[0] != 24))) {
        throw py::value_error("out must be C-contiguous");
    }
    b.batch.pips = static_cast<const std::int32_t*>(b.pips.ptr);
    b.batch.out = static_cast<double*>(b.out.ptr);
    b.batch.count = static_cast<std::size_t>(b.pips.shape[0]);
    return b;
}

inline void put(double* row, const velmora::Offset3& o) {
    row[0] = o.x;
    row[1] = o.y;
    row[2] = o.z;
}

template <class Sampler>
void fill(const Batch& b, int period, Sampler&& sampler) {
    if (period > 0 && b.count > static_cast<std::size_t>(period)) {
        std::vector<velmora::Offset3> cycle(static_cast<std::size_t>(period));
        for (int i = 0; i < period; ++i) {
            cycle[static_cast<std::size_t>(i)] = sampler(i);
        }
        for (std::size_t k = 0; k < b.count; ++k) {
            put(b.out + 3 * k, cycle[static_cast<std::size_t>(velmora::wrap_pip(b.pips[k], period))]);
        }
        return;
    }
    for (std::size_t k = 0; k < b.count; ++k) {
        put(b.out + 3 * k, sampler(b.pips[k]));
    }
}

// The period of a catalogue entry by name, or 0 when no entry has that name.
int find_period(const std::vector<velmora::RudimentInfo>& entries, std::string_view name) {
    for (const velmora::RudimentInfo& e : entries) {
        if (e.name == name) {
            return e.period_pips;
        }
    }
    return 0;
}

int builtin_period(std::string_view name) {
    const int period = find_period(velmora::catalogue(), name);
    if (period == 0) {
        velmora::sample(name, 0);  // throws the library's own unknown-name error
        throw std::invalid_argument("Unknown dance rudiment: " + std::string(name));
    }
    return period;
}

int library_period(const velmora::PatternLibrary& library, std::string_view name) {
    const int period = find_period(library.catalogue(), name);
    if (period == 0) {
        library.sample(name, 0);
        throw std::invalid_argument("Unknown dance rudiment: " + std::string(name));
    }
    return period;
}

}  // namespace

PYBIND11_MODULE(_native, m) {
    m.doc() = "Batch sampling of velmora patterns into buffers";

    m.def("builtin_period", [](std::string_view name) { return builtin_period(name); }, py::arg("name"));
    m.def("library_period", [](const velmora::PatternLibrary& library, std::string_view name) {
              return library_period(library, name);
          },
          py::arg("library"), py::arg("name"));

    m.def("sample_builtin",
          [](std::string_view name, const py::buffer& pips, const py::buffer& out) {
              const Buffers b = check_buffers(pips, out);
              const int period = builtin_period(name);
              fill(b.batch, period, [name](int pip) { return velmora::sample(name, pip); });
          },
          py::arg("name"), py::arg("pips"), py::arg("out"));

    m.def("sample_library",
          [](const velmora::PatternLibrary& library, std::string_view name, const py::buffer& pips,
             const py::buffer& out) {
              const Buffers b = check_buffers(pips, out);
              const int period = library_period(library, name);
              fill(b.batch, period, [&library, name](int pip) { return library.sample(name, pip); });
          },
          py::arg("library"), py::arg("name"), py::arg("pips"), py::arg("out"));

    // A caller pattern is already a table: sample it pip by pip.
    m.def("sample_pattern",
          [](const velmora::SampledPattern& pattern, const py::buffer& pips, const py::buffer& out) {
              const Buffers b = check_buffers(pips, out);
              fill(b.batch, 0, [&pattern](int pip) { return pattern.sample(pip); });
          },
          py::arg("pattern"), py::arg("pips"), py::arg("out"));
}
