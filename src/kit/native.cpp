// velmora_kit._native: batch sampling into numpy arrays.
//
// A built-in or library pattern is held as a Cycle, the rows of pips 0 to
// period - 1 sampled once through the library; each pip is then answered
// from them with wrap_pip. A caller pattern is sampled directly. The results
// are the values the pattern's own sample returns, bit for bit (or those
// values rounded to float32 when a float32 result is asked for).
//
// Pips are read straight from what the caller gave, without an intermediate
// array: a list or tuple, a range, a one-dimensional buffer of integers of any
// width, signedness and byte order (a numpy array, array.array, memoryview),
// or any other iterable. Each one is checked as it is read: booleans, masked
// arrays, floats and anything else that is not an integer raise TypeError, an
// integer outside the signed 32-bit range OverflowError, a nested sequence
// ValueError. The result is written as the pips are read, so that a request
// needs no memory beyond its result.
//
// The part links no pattern tables: the library holds the only copy.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <velmora/catalogue.hpp>
#include <velmora/patterns.hpp>
#include <velmora/time.hpp>

#include "../core/rudiment_rules.hpp"
#include "interp.hpp"
#include "kit.hpp"

namespace py = pybind11;

namespace {

constexpr int kMaxPeriod = 65535;
constexpr std::int64_t kMinPip = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMaxPip = std::numeric_limits<std::int32_t>::max();

[[noreturn]] void raise(PyObject* type, const std::string& message) {
    PyErr_SetString(type, message.c_str());
    throw py::error_already_set();
}

[[noreturn]] void out_of_range_at(std::size_t k) {
    raise(PyExc_OverflowError, "pips must lie in the signed 32-bit range [-2147483648, 2147483647]; the pip at index "
                                   + std::to_string(k) + " does not");
}

// ---------------------------------------------------------------------------
// Cycles

// The rows (x, y, z) of pips 0 to period - 1 of one pattern, never changed
// after it is built; a procedural built-in also names its rule (its index in
// rules::kRules), by which the smooth reading evaluates it between its rows.
struct Cycle {
    std::vector<double> rows;  // 3 * period values
    int rule = -1;
    int period() const noexcept { return static_cast<int>(rows.size() / 3); }
};

const std::unordered_map<std::string_view, int>& builtin_periods() {
    // The catalogue's views point into static data that lives as long as the
    // library: the map is built once and never freed.
    static const auto* periods = [] {
        auto* m = new std::unordered_map<std::string_view, int>();
        for (const velmora::RudimentInfo& e : velmora::catalogue()) {
            (*m)[e.name] = e.period_pips;
        }
        return m;
    }();
    return *periods;
}

int builtin_period(std::string_view name) {
    const auto& periods = builtin_periods();
    const auto it = periods.find(name);
    if (it == periods.end()) {
        velmora::sample(name, 0);  // throws the library's own "Unknown dance rudiment: " error
        throw std::invalid_argument("Unknown dance rudiment: " + std::string(name));
    }
    return it->second;
}

int library_period(const velmora::PatternLibrary& library, std::string_view name) {
    if (builtin_periods().count(name)) {
        return builtin_periods().at(name);
    }
    for (const velmora::RudimentInfo& e : library.catalogue()) {
        if (e.name == name) {
            return e.period_pips;
        }
    }
    library.sample(name, 0);  // throws the library's own error
    throw std::invalid_argument("Unknown dance rudiment: " + std::string(name));
}

template <class Sample>
Cycle make_cycle(int period, Sample sample) {
    Cycle c;
    c.rows.resize(3 * static_cast<std::size_t>(period));
    for (int i = 0; i < period; ++i) {
        const velmora::Offset3 v = sample(i);
        c.rows[3 * i] = v.x;
        c.rows[3 * i + 1] = v.y;
        c.rows[3 * i + 2] = v.z;
    }
    return c;
}

Cycle cycle_from_rows(const py::buffer& buffer) {
    const py::buffer_info b = buffer.request();
    if (b.ndim != 2 || b.itemsize != 8 || b.format != py::format_descriptor<double>::format()) {
        throw py::type_error("cycle rows must be a 2-D buffer of float64");
    }
    if (b.shape[1] != 3) {
        throw py::value_error("cycle rows must have 3 columns");
    }
    if (b.shape[0] < 1 || b.shape[0] > kMaxPeriod) {
        throw py::value_error("cycle must have 1 to 65535 rows");
    }
    if (b.strides[1] != 8 || (b.shape[0] > 1 && b.strides[0] != 24)) {
        throw py::value_error("cycle rows must be C-contiguous");
    }
    const double* data = static_cast<const double*>(b.ptr);
    Cycle c;
    c.rows.assign(data, data + 3 * b.shape[0]);
    return c;
}

// ---------------------------------------------------------------------------
// numpy types that must be recognised to be refused

struct NumpyTypes {
    PyObject* ndarray;
    PyObject* masked;
    PyObject* boolean;
};

const NumpyTypes& numpy_types() {
    PYBIND11_CONSTINIT static py::gil_safe_call_once_and_store<NumpyTypes> storage;
    return storage
        .call_once_and_store_result([] {
            py::module_ np = py::module_::import("numpy");
            py::module_ ma = py::module_::import("numpy.ma");
            // Kept for the life of the process.
            return NumpyTypes{py::object(np.attr("ndarray")).release().ptr(), py::object(ma.attr("MaskedArray")).release().ptr(),
                              py::object(np.attr("bool_")).release().ptr()};
        })
        .get_stored();
}

bool is_instance(PyObject* obj, PyObject* type) {
    const int r = PyObject_IsInstance(obj, type);
    if (r < 0) {
        throw py::error_already_set();
    }
    return r == 1;
}

std::string type_name(PyObject* obj) { return Py_TYPE(obj)->tp_name; }

// ---------------------------------------------------------------------------
// Reading pips

// One Python object as one pip; k is its index, for the messages.
std::int32_t item_pip(PyObject* item, std::size_t k) {
    if (PyBool_Check(item)) {
        raise(PyExc_TypeError, "pips must be integers, not bool (at index " + std::to_string(k) + ")");
    }
    py::object index;
    if (!PyLong_Check(item)) {
        if (PyList_Check(item) || PyTuple_Check(item)) {
            raise(PyExc_ValueError,
                  "pips must be one-dimensional; the item at index " + std::to_string(k) + " is a " + type_name(item));
        }
        if (is_instance(item, numpy_types().boolean)) {
            raise(PyExc_TypeError, "pips must be integers, not " + type_name(item) + " (at index " + std::to_string(k) + ")");
        }
        if (PyFloat_Check(item) || !PyIndex_Check(item)) {
            raise(PyExc_TypeError, "pips must be integers, not " + type_name(item) + " (at index " + std::to_string(k) + ")");
        }
        index = py::reinterpret_steal<py::object>(PyNumber_Index(item));
        if (!index) {
            throw py::error_already_set();
        }
        item = index.ptr();
    }
    int overflow = 0;
    const long long v = PyLong_AsLongLongAndOverflow(item, &overflow);
    if (v == -1 && PyErr_Occurred()) {
        throw py::error_already_set();
    }
    if (overflow != 0 || v < kMinPip || v > kMaxPip) {
        out_of_range_at(k);
    }
    return static_cast<std::int32_t>(v);
}

// A buffer's integer elements, of any width, signedness and byte order.
struct IntBuffer {
    const char* data = nullptr;
    Py_ssize_t stride = 0;
    std::size_t count = 0;
    std::size_t size = 0;
    bool is_signed = true;
    bool swap = false;

    std::int32_t at(std::size_t k) const {
        const char* p = data + static_cast<Py_ssize_t>(k) * stride;
        unsigned char bytes[8];
        std::memcpy(bytes, p, size);
        if (swap) {
            for (std::size_t i = 0; i < size / 2; ++i) {
                std::swap(bytes[i], bytes[size - 1 - i]);
            }
        }
        std::int64_t v;
        switch (size) {
            case 1: v = is_signed ? std::int64_t(std::int8_t(bytes[0])) : std::int64_t(bytes[0]); break;
            case 2: {
                std::uint16_t u;
                std::memcpy(&u, bytes, 2);
                v = is_signed ? std::int64_t(std::int16_t(u)) : std::int64_t(u);
                break;
            }
            case 4: {
                std::uint32_t u;
                std::memcpy(&u, bytes, 4);
                v = is_signed ? std::int64_t(std::int32_t(u)) : std::int64_t(u);
                break;
            }
            default: {
                std::uint64_t u;
                std::memcpy(&u, bytes, 8);
                if (!is_signed && u > std::uint64_t(kMaxPip)) {
                    out_of_range_at(k);
                }
                v = std::int64_t(u);
                break;
            }
        }
        if (v < kMinPip || v > kMaxPip) {
            out_of_range_at(k);
        }
        return static_cast<std::int32_t>(v);
    }
};

// A view of the caller's buffer, released when done.
struct BufferView {
    Py_buffer view{};
    bool held = false;
    BufferView() = default;
    BufferView(const BufferView&) = delete;
    BufferView& operator=(const BufferView&) = delete;
    ~BufferView() {
        if (held) {
            PyBuffer_Release(&view);
        }
    }
};

// What the pips are: how many (when known) and how to read the k-th.
struct PipSource {
    enum Kind { kSequence, kRange, kBuffer, kIterable } kind = kIterable;
    py::object object;     // the list, tuple, range or iterator
    std::size_t count = 0;  // unknown for kIterable
    std::int64_t start = 0, step = 0;
    IntBuffer ints;
    BufferView buffer;
};

// numpy's name of the element type (of an array or a numpy scalar), or the buffer's format.
std::string dtype_text(PyObject* obj, const char* format) {
    if (PyObject_HasAttrString(obj, "dtype")) {
        return py::str(py::handle(obj).attr("dtype")).cast<std::string>();
    }
    return std::string("items of format '") + format + "'";
}

constexpr bool kLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// Fills src from a buffer; false when the buffer holds Python objects, to be read as an iterable.
bool read_buffer(PyObject* obj, PipSource& src) {
    if (PyObject_GetBuffer(obj, &src.buffer.view, PyBUF_RECORDS_RO) != 0) {
        PyErr_Clear();
        raise(PyExc_TypeError, "pips must be integers, not " +
                                   (PyObject_HasAttrString(obj, "dtype")
                                        ? py::str(py::handle(obj).attr("dtype")).cast<std::string>()
                                        : type_name(obj)));
    }
    src.buffer.held = true;
    const Py_buffer& v = src.buffer.view;
    const char* format = v.format != nullptr ? v.format : "B";
    const char* f = format;
    bool swap = false;
    if (*f == '@' || *f == '=') {
        ++f;
    } else if (*f == '<') {
        swap = !kLittleEndian;
        ++f;
    } else if (*f == '>' || *f == '!') {
        swap = kLittleEndian;
        ++f;
    }
    const bool single = f[0] != '\0' && f[1] == '\0';
    const char letter = single ? f[0] : '\0';
    if (letter == '?') {
        raise(PyExc_TypeError, "pips must be integers, not booleans (" + dtype_text(obj, format) + ")");
    }
    const bool is_signed = letter != '\0' && std::strchr("bhilqn", letter) != nullptr;
    const bool is_unsigned = letter != '\0' && std::strchr("BHILQN", letter) != nullptr;
    const bool sized = v.itemsize == 1 || v.itemsize == 2 || v.itemsize == 4 || v.itemsize == 8;
    if (letter != 'O' && !((is_signed || is_unsigned) && sized)) {
        raise(PyExc_TypeError, "pips must be integers, not " + dtype_text(obj, format));
    }
    if (v.ndim != 1) {
        raise(PyExc_ValueError, "pips must be one-dimensional, not of " + std::to_string(v.ndim) + " dimensions");
    }
    if (letter == 'O') {
        return false;
    }
    src.kind = PipSource::kBuffer;
    src.ints.data = static_cast<const char*>(v.buf);
    src.ints.stride = v.strides != nullptr ? v.strides[0] : v.itemsize;
    src.ints.count = static_cast<std::size_t>(v.shape[0]);
    src.ints.size = static_cast<std::size_t>(v.itemsize);
    src.ints.is_signed = is_signed;
    src.ints.swap = swap && v.itemsize > 1;
    src.count = src.ints.count;
    return true;
}

void read_range(PyObject* obj, PipSource& src) {
    const Py_ssize_t n = PyObject_Size(obj);
    if (n < 0) {
        if (!PyErr_ExceptionMatches(PyExc_OverflowError)) {
            throw py::error_already_set();
        }
        PyErr_Clear();  // longer than any index: it leaves the pip range too
        raise(PyExc_OverflowError, "pips must lie in the signed 32-bit range [-2147483648, 2147483647]; "
                                   "this range leaves it");
    }
    src.kind = PipSource::kRange;
    src.count = static_cast<std::size_t>(n);
    if (n == 0) {
        return;
    }
    py::handle r(obj);
    src.start = item_pip(py::object(r.attr("start")).ptr(), 0);
    // The last pip: every pip between the two lies in range too.
    item_pip(py::object(r[py::int_(n - 1)]).ptr(), static_cast<std::size_t>(n - 1));
    if (n > 1) {
        src.step = py::int_(r.attr("step")).cast<std::int64_t>();  // |step| < 2**32 once both ends fit
    }
}

void classify(py::handle pips, PipSource& src) {
    PyObject* obj = pips.ptr();
    if (PyList_Check(obj) || PyTuple_Check(obj)) {
        src.kind = PipSource::kSequence;
        src.object = py::reinterpret_borrow<py::object>(pips);
        src.count = static_cast<std::size_t>(Py_SIZE(obj));
        return;
    }
    if (PyRange_Check(obj)) {
        read_range(obj, src);
        return;
    }
    if (PyUnicode_Check(obj) || PyBytes_Check(obj) || PyByteArray_Check(obj) || PyDict_Check(obj)) {
        raise(PyExc_TypeError, "pips must be integers, not " + type_name(obj));
    }
    if (PyBool_Check(obj)) {
        raise(PyExc_TypeError, "pips must be integers, not bool");
    }
    if (PyLong_Check(obj)) {
        raise(PyExc_ValueError, "pips must be one-dimensional: a sequence of pips, not a single int");
    }
    if (PyObject_CheckBuffer(obj)) {
        if (Py_TYPE(obj) != reinterpret_cast<PyTypeObject*>(numpy_types().ndarray) &&
            is_instance(obj, numpy_types().masked)) {
            raise(PyExc_TypeError, "pips must not be a masked array: its masked pips would be read as if unmasked; "
                                   "give pips.compressed() or pips.filled(...)");
        }
        if (read_buffer(obj, src)) {
            return;
        }
    }
    PyObject* it = PyObject_GetIter(obj);
    if (it == nullptr) {
        PyErr_Clear();
        raise(PyExc_TypeError, "pips must be an iterable of integers or a 1-D integer array, not " + type_name(obj));
    }
    src.kind = PipSource::kIterable;
    src.object = py::reinterpret_steal<py::object>(it);
}

// ---------------------------------------------------------------------------
// Writing rows

// The caller's out array, or a new one, of n rows of float64 or float32.
struct Rows {
    py::array array;
    double* f64 = nullptr;
    float* f32 = nullptr;
    std::size_t count = 0;

    template <class Row>
    void put(std::size_t k, const Row& row) {
        if (f64 != nullptr) {
            double* d = f64 + 3 * k;
            d[0] = row[0];
            d[1] = row[1];
            d[2] = row[2];
        } else {
            float* d = f32 + 3 * k;
            d[0] = static_cast<float>(row[0]);
            d[1] = static_cast<float>(row[1]);
            d[2] = static_cast<float>(row[2]);
        }
    }
};

// A new C-contiguous (n, 3) array, made straight through numpy's C interface:
// a frame's one-pip call spends most of its time here.
Rows new_rows(std::size_t n, bool float32) {
    const auto& api = py::detail::npy_api::get();
    PyObject* descr = api.PyArray_DescrFromType_(float32 ? py::detail::npy_api::NPY_FLOAT_
                                                          : py::detail::npy_api::NPY_DOUBLE_);
    if (descr == nullptr) {
        throw py::error_already_set();
    }
    Py_intptr_t shape[2] = {static_cast<Py_intptr_t>(n), 3};
    // The descriptor's reference is taken over by the new array.
    PyObject* made = api.PyArray_NewFromDescr_(api.PyArray_Type_, descr, 2, shape, nullptr, nullptr, 0, nullptr);
    if (made == nullptr) {
        throw py::error_already_set();
    }
    Rows r;
    r.array = py::reinterpret_steal<py::array>(made);
    r.count = n;
    if (float32) {
        r.f32 = static_cast<float*>(r.array.mutable_data());
    } else {
        r.f64 = static_cast<double*>(r.array.mutable_data());
    }
    return r;
}

Rows out_rows(py::handle out, bool float32) {
    if (!py::isinstance<py::array>(out)) {
        raise(PyExc_TypeError, "out must be a numpy array of shape (n, 3), not " + type_name(out.ptr()));
    }
    py::array a = py::reinterpret_borrow<py::array>(out);
    const bool is64 = py::isinstance<py::array_t<double>>(out);
    const bool is32 = py::isinstance<py::array_t<float>>(out);
    if (!is64 && !is32) {
        raise(PyExc_TypeError, "out must have the dtype float64 or float32, not " + py::str(a.dtype()).cast<std::string>());
    }
    if (is32 != float32) {
        raise(PyExc_TypeError, std::string("out has the dtype ") + (is32 ? "float32" : "float64") + " but " +
                                   (float32 ? "float32" : "float64") + " was asked for");
    }
    if (a.ndim() != 2 || a.shape(1) != 3) {
        std::string shape = "(";
        for (py::ssize_t i = 0; i < a.ndim(); ++i) {
            shape += (i ? ", " : "") + std::to_string(a.shape(i));
        }
        raise(PyExc_ValueError, "out must have the shape (n, 3), not " + shape + (a.ndim() == 1 ? ",)" : ")"));
    }
    if (!(a.flags() & py::array::c_style)) {
        raise(PyExc_ValueError, "out must be C-contiguous");
    }
    if (!a.writeable()) {
        raise(PyExc_ValueError, "out must be writable");
    }
    Rows r;
    r.array = a;
    r.count = static_cast<std::size_t>(a.shape(0));
    if (is32) {
        r.f32 = static_cast<float*>(a.mutable_data());
    } else {
        r.f64 = static_cast<double*>(a.mutable_data());
    }
    return r;
}

[[noreturn]] void out_count_mismatch(std::size_t rows, std::size_t pips, bool more) {
    raise(PyExc_ValueError, "out has " + std::to_string(rows) + " rows but pips " +
                                (more ? "gave more than that" : "gave " + std::to_string(pips)));
}

// Answers every pip with row(pip, ...) into out (or a new array).
template <class Answer>
py::array run(py::handle pips, py::handle out, bool float32, const Answer& answer) {
    PipSource src;
    classify(pips, src);
    const bool given = !out.is_none();

    if (src.kind == PipSource::kIterable) {
        if (given) {
            Rows rows = out_rows(out, float32);
            std::size_t k = 0;
            while (PyObject* item = PyIter_Next(src.object.ptr())) {
                const py::object hold = py::reinterpret_steal<py::object>(item);
                if (k == rows.count) {
                    out_count_mismatch(rows.count, k, true);
                }
                answer(rows, k, item_pip(item, k));
                ++k;
            }
            if (PyErr_Occurred()) {
                throw py::error_already_set();
            }
            if (k != rows.count) {
                out_count_mismatch(rows.count, k, false);
            }
            return rows.array;
        }
        std::vector<std::int32_t> read;
        while (PyObject* item = PyIter_Next(src.object.ptr())) {
            const py::object hold = py::reinterpret_steal<py::object>(item);
            read.push_back(item_pip(item, read.size()));
        }
        if (PyErr_Occurred()) {
            throw py::error_already_set();
        }
        Rows rows = new_rows(read.size(), float32);
        for (std::size_t k = 0; k < read.size(); ++k) {
            answer(rows, k, read[k]);
        }
        return rows.array;
    }

    Rows rows = given ? out_rows(out, float32) : new_rows(src.count, float32);
    if (rows.count != src.count) {
        out_count_mismatch(rows.count, src.count, rows.count < src.count);
    }
    switch (src.kind) {
        case PipSource::kSequence: {
            PyObject* seq = src.object.ptr();
            const bool list = PyList_Check(seq);
            for (std::size_t k = 0; k < src.count; ++k) {
                if (static_cast<std::size_t>(Py_SIZE(seq)) != src.count) {
                    raise(PyExc_RuntimeError, "pips changed size while being read");
                }
                PyObject* item = list ? PyList_GET_ITEM(seq, k) : PyTuple_GET_ITEM(seq, k);
                if (PyLong_CheckExact(item)) {
                    int overflow = 0;
                    const long long v = PyLong_AsLongLongAndOverflow(item, &overflow);
                    if (overflow != 0 || v < kMinPip || v > kMaxPip) {
                        out_of_range_at(k);
                    }
                    answer(rows, k, static_cast<std::int32_t>(v));
                } else {
                    const py::object hold = py::reinterpret_borrow<py::object>(item);
                    answer(rows, k, item_pip(item, k));
                }
            }
            break;
        }
        case PipSource::kRange:
            for (std::size_t k = 0; k < src.count; ++k) {
                answer(rows, k, static_cast<std::int32_t>(src.start + static_cast<std::int64_t>(k) * src.step));
            }
            break;
        case PipSource::kBuffer:
            for (std::size_t k = 0; k < src.count; ++k) {
                answer(rows, k, src.ints.at(k));
            }
            break;
        case PipSource::kIterable:
            break;
    }
    return rows.array;
}

py::array gather(const Cycle& cycle, py::handle pips, py::handle out, bool float32) {
    const double* data = cycle.rows.data();
    // wrap_pip's result without its division and without a branch on the pip's sign.
    const velmora_kit::Wrap wrap(cycle.period());
    return run(pips, out, float32, [data, &wrap](Rows& rows, std::size_t k, std::int32_t pip) {
        rows.put(k, data + 3 * static_cast<std::size_t>(wrap.row(pip)));
    });
}

py::array sample_pattern(const velmora::SampledPattern& pattern, py::handle pips, py::handle out, bool float32) {
    return run(pips, out, float32, [&pattern](Rows& rows, std::size_t k, std::int32_t pip) {
        const velmora::Offset3 v = pattern.sample(pip);
        const double row[3] = {v.x, v.y, v.z};
        rows.put(k, row);
    });
}

}  // namespace

PYBIND11_MODULE(_native, m) {
    m.doc() = "Batch sampling of velmora patterns into numpy arrays";

    py::class_<Cycle>(m, "Cycle", py::buffer_protocol())
        .def(py::init(&cycle_from_rows), py::arg("rows"))
        .def_property_readonly("period", &Cycle::period)
        .def_readonly("rule", &Cycle::rule)
        .def_buffer([](Cycle& c) {
            return py::buffer_info(c.rows.data(), sizeof(double), py::format_descriptor<double>::format(), 2,
                                   {static_cast<py::ssize_t>(c.period()), py::ssize_t{3}},
                                   {py::ssize_t{24}, py::ssize_t{8}}, /*readonly=*/true);
        });

    m.def("is_builtin", [](std::string_view name) { return builtin_periods().count(name) != 0; }, py::arg("name"));
    m.def("period", &builtin_period, py::arg("name"));
    m.def("library_period", &library_period, py::arg("library"), py::arg("name"));
    m.def("builtin_cycle",
          [](std::string_view name) {
              Cycle c = make_cycle(builtin_period(name), [name](int pip) { return velmora::sample(name, pip); });
              c.rule = velmora::rules::find_rule(name);
              return c;
          },
          py::arg("name"));
    m.def("library_cycle",
          [](const velmora::PatternLibrary& library, std::string_view name) {
              return make_cycle(library_period(library, name),
                                [&library, name](int pip) { return library.sample(name, pip); });
          },
          py::arg("library"), py::arg("name"));
    m.def("pattern_cycle",
          [](const velmora::SampledPattern& pattern) {
              return make_cycle(pattern.period_pips(), [&pattern](int pip) { return pattern.sample(pip); });
          },
          py::arg("pattern"));

    // out[k] = cycle row wrap_pip(pips[k], period)
    m.def("gather", &gather, py::arg("cycle"), py::arg("pips"), py::arg("out") = py::none(),
          py::arg("float32") = false);
    // A caller pattern is already a table: sample it pip by pip.
    m.def("sample_pattern", &sample_pattern, py::arg("pattern"), py::arg("pips"), py::arg("out") = py::none(),
          py::arg("float32") = false);

    register_interp(m);
    register_player(m);

    // Tempo maps
    register_tempo(m);
}
