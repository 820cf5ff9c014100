// velmora_kit._native.TempoCore: a tempo map's arithmetic (tempo.hpp) for
// Python, one float at a time or over a numpy array, whose result has the
// array's shape. Times and pips must be finite: the first one that is not is
// refused with a ValueError naming it (and its index in an array).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "kit.hpp"
#include "tempo.hpp"

namespace py = pybind11;
using velmora_kit::BarBeat;
using velmora_kit::TempoCore;

namespace {

using Doubles = py::array_t<double, py::array::c_style | py::array::forcecast>;

// Only meant for values already known not to be finite: a finite one would come out as an
// infinity, so both callers test std::isfinite first.
std::string text_of(double v) {
    // NaN is tested first because it compares false with everything and would otherwise read as
    // "inf".
    if (std::isnan(v)) return "nan";
    return v < 0 ? "-inf" : "inf";
}

// Hands the value back so that the bindings below can put the check inside the call that uses it.
double finite(double v, const char* name) {
    if (!std::isfinite(v)) throw py::value_error(std::string(name) + " must be finite, not " + text_of(v));
    return v;
}

// Copies the array into a vector that TempoCore can own. Only shape(0) gives the length, hence the
// one-dimensional rule: a 2-d array would lose all but its first row.
std::vector<double> values(const Doubles& a, const char* name) {
    if (a.ndim() != 1) throw py::value_error(std::string(name) + " must be one-dimensional");
    const double* d = a.data();
    return std::vector<double>(d, d + a.shape(0));
}

// A zero-dimensional array gives an empty vector, so the result is zero-dimensional too.
std::vector<py::ssize_t> shape_of(const Doubles& a) {
    return std::vector<py::ssize_t>(a.shape(), a.shape() + a.ndim());
}

// Refuses the first value of `in` that is not finite, naming its index.
void check_finite(const Doubles& in, const char* name) {
    const double* s = in.data();
    const std::size_t n = static_cast<std::size_t>(in.size());
    // One pass without an early exit, on the bits: an exponent of all ones (inf, nan) carries into
    // the sign bit when one more is added to it.
    std::uint64_t carry = 0;
    for (std::size_t k = 0; k < n; ++k) {
        std::uint64_t bits;
        std::memcpy(&bits, s + k, sizeof bits);
        // The mask drops the sign, so negative numbers do not trip the test. For 1.0 the sum is
        // 0x3ff0... + 0x0010... = 0x4000..., top bit clear; for inf or nan it is 0x7ff0... +
        // 0x0010... = 0x8000..., top bit set. OR keeps that bit once any element has set it.
        carry |= (bits & 0x7ff0000000000000ULL) + 0x0010000000000000ULL;
    }
    // An empty array also returns here, since carry is still 0.
    if (!(carry >> 63)) return;
    // The index reported counts elements in C order: in a 2 by 3 array, row 1, column 0 is element
    // 3.
    for (std::size_t k = 0; k < n; ++k) {
        if (!std::isfinite(s[k])) {
            // A zero-dimensional array has no index to name, so finite() throws the scalar wording
            // and the throw below is not reached.
            if (in.ndim() == 0) finite(s[k], name);
            throw py::value_error(std::string(name) + " must be finite; element " + std::to_string(k) + " is " +
                                  text_of(s[k]));
        }
    }
}

// out = f(in, out, n) over an array of any shape, of finite values.
template <class F>
py::array_t<double> all(const Doubles& in, const char* name, F f) {
    check_finite(in, name);
    py::array_t<double> out(shape_of(in));
    // Both buffers are contiguous and in C order, so one flat index means the same element in
    // each.
    f(in.data(), out.mutable_data(), static_cast<std::size_t>(in.size()));
    return out;
}

// out[k] = f(in[k]) over an array of any shape, of finite values.
template <class F>
py::array_t<double> each(const Doubles& in, const char* name, F f) {
    // Calls f exactly once per element, in index order; bar_beat_many relies on this.
    return all(in, name, [&f](const double* s, double* o, std::size_t n) {
        for (std::size_t k = 0; k < n; ++k) o[k] = f(s[k]);
    });
}

std::shared_ptr<TempoCore> make(const Doubles& t, const Doubles& p, const Doubles& b, const Doubles& k,
                                const Doubles& be, const Doubles& meter_beats, const Doubles& meter_bpb) {
    // The constructor refuses empty or mismatched lists with std::invalid_argument, whose text is
    // kept. The py::value_error from values() is not of that type and passes through.
    try {
        return std::make_shared<TempoCore>(values(t, "t"), values(p, "p"), values(b, "b"), values(k, "k"),
                                           values(be, "be"), values(meter_beats, "meter_beats"),
                                           values(meter_bpb, "meter_bpb"));
    } catch (const std::invalid_argument& e) {
        throw py::value_error(e.what());
    }
}

}  // namespace

void register_tempo(py::module_& m) {
    // The shared_ptr holder matches what make and constant return.
    py::class_<TempoCore, std::shared_ptr<TempoCore>>(m, "TempoCore")
        .def(py::init(&make), py::arg("t"), py::arg("p"), py::arg("b"), py::arg("k"), py::arg("be"),
             py::arg("meter_beats"), py::arg("meter_bpb"))
        .def_static(
            "constant",
            [](double bpm, double start_seconds, double beats_per_bar) {
                // One held segment at pip 0, with slope 0 and equal start and end tempos, and one
                // meter from beat 0. At 120 bpm from second 2, second 3 is pip 1 * 120 * 64 / 60 =
                // 128, or beat 2 of bar 0 with four beats a bar.
                return std::make_shared<TempoCore>(std::vector<double>{start_seconds}, std::vector<double>{0.0},
                                                   std::vector<double>{bpm}, std::vector<double>{0.0},
                                                   std::vector<double>{bpm}, std::vector<double>{0.0},
                                                   std::vector<double>{beats_per_bar});
            },
            py::arg("bpm"), py::arg("start_seconds"), py::arg("beats_per_bar"))
        .def_property_readonly("size", &TempoCore::size)
        .def("pips", [](const TempoCore& c, double s) { return c.pips(finite(s, "seconds")); }, py::arg("seconds"))
        .def("seconds", [](const TempoCore& c, double q) { return c.seconds(finite(q, "pips")); }, py::arg("pips"))
        .def("bpm", [](const TempoCore& c, double s) { return c.bpm(finite(s, "seconds")); }, py::arg("seconds"))
        .def("bar_beat",
             [](const TempoCore& c, double s) {
                 const BarBeat r = c.bar_beat(c.pips(finite(s, "seconds")));
                 return py::make_tuple(r.bar, r.beat);
             },
             py::arg("seconds"))
        .def("bar_beat_of_pip",
             [](const TempoCore& c, double q) {
                 // Bars and beats count from 0, and pips before the first meter give negative
                 // bars: with four beats (256 pips) a bar, pip -64 is bar -1, beat 3.
                 const BarBeat r = c.bar_beat(finite(q, "pip"));
                 return py::make_tuple(r.bar, r.beat);
             },
             py::arg("pip"))
        .def("next_bar_pip", [](const TempoCore& c, double q) { return c.next_bar_pip(finite(q, "pip")); },
             py::arg("pip"))
        .def("bar_pip", &TempoCore::bar_pip, py::arg("bar"))
        .def("pips_many", [](const TempoCore& c, const Doubles& s) {
                 // The array overload of pips evaluates runs of times within one segment together,
                 // so sorted input is quickest, though any order works.
                 return all(s, "seconds", [&c](const double* in, double* out, std::size_t n) { c.pips(in, out, n); });
             }, py::arg("seconds"))
        .def("seconds_many", [](const TempoCore& c, const Doubles& q) {
                 return all(q, "pips", [&c](const double* in, double* out, std::size_t n) { c.seconds(in, out, n); });
             }, py::arg("pips"))
        .def("bpm_many", [](const TempoCore& c, const Doubles& s) {
                 return each(s, "seconds", [&c](double v) { return c.bpm(v); });
             }, py::arg("seconds"))
        .def("bar_beat_many",
             [](const TempoCore& c, const Doubles& s) {
                 py::array_t<std::int64_t> bars(shape_of(s));
                 std::int64_t* out = bars.mutable_data();
                 std::size_t k = 0;
                 // each() yields a single array, so the bars are written on the side through out,
                 // with k tracking the flat index. Its finite check runs before the first call, so
                 // a refused input throws with no bar written.
                 py::array_t<double> beats = each(s, "seconds", [&c, out, &k](double v) {
                     const BarBeat r = c.bar_beat(c.pips(v));
                     out[k++] = r.bar;
                     return r.beat;
                 });
                 return py::make_tuple(bars, beats);
             },
             py::arg("seconds"));
}
