// Checked views of the numpy buffers that the kit's fractional sampling and
// player read and fill: C-contiguous float64, one or two dimensions.
#pragma once

#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>

#include <pybind11/pybind11.h>

#include "interp.hpp"

namespace velmora_kit {

namespace py = pybind11;

// The buffers stay exported (and so cannot be resized) while the infos live.
struct Table {
    py::buffer_info info;
    double* data = nullptr;
    std::size_t rows = 0;
    std::size_t cols = 0;
};

inline Table check_table(const py::buffer& buffer, bool writable, const char* what) {
    Table t{buffer.request(writable), nullptr, 0, 0};
    const py::buffer_info& b = t.info;
    if (b.ndim != 2 || b.itemsize != 8 || b.format != py::format_descriptor<double>::format()) {
        throw py::type_error(std::string(what) + " must be a 2-D buffer of float64");
    }
    const py::ssize_t cols = b.shape[1];
    if (cols < 1) {
        throw py::value_error(std::string(what) + " must have at least one column");
    }
    if (b.shape[0] > 0 && ((cols > 1 && b.strides[1] != 8) || (b.shape[0] > 1 && b.strides[0] != 8 * cols))) {
        throw py::value_error(std::string(what) + " must be C-contiguous");
    }
    t.data = static_cast<double*>(b.ptr);
    t.rows = static_cast<std::size_t>(b.shape[0]);
    t.cols = static_cast<std::size_t>(cols);
    return t;
}

struct Reals {
    py::buffer_info info;
    const double* data = nullptr;
    std::size_t count = 0;
};

inline Reals check_reals(const py::buffer& buffer, const char* what) {
    Reals r{buffer.request(), nullptr, 0};
    const py::buffer_info& b = r.info;
    if (b.ndim != 1 || b.itemsize != 8 || b.format != py::format_descriptor<double>::format()) {
        throw py::type_error(std::string(what) + " must be a 1-D buffer of float64");
    }
    if (b.shape[0] > 1 && b.strides[0] != 8) {
        throw py::value_error(std::string(what) + " must be contiguous");
    }
    r.data = static_cast<const double*>(b.ptr);
    r.count = static_cast<std::size_t>(b.shape[0]);
    return r;
}

// The reading between rows a mode number names.
inline Mode mode_of(int mode) {
    if (mode < 0 || mode > 2) {
        throw py::value_error("mode must be 0 (linear), 1 (cubic) or 2 (monotone)");
    }
    return static_cast<Mode>(mode);
}

// A fractional pip must be a number within the signed 32-bit pip range.
inline void check_pip(double t) {
    if (std::isnan(t)) {
        throw py::value_error("pips must not be NaN");
    }
    if (!(t >= kPipMin && t <= kPipMax)) {
        throw std::overflow_error("pips must lie in the signed 32-bit range");
    }
}

}  // namespace velmora_kit
