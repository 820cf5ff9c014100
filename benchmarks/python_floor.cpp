// A bare pybind11 module with the call shapes of velmora and no work behind
// them: sample(name, pip_count), a one-pip rudiment and a library's
// sample(name, pip_count) with a strict pip, each returning a new instance of
// a registered three-double class. It is the floor that the binding's cost is
// measured against in bench_sample.py.
#include <pybind11/pybind11.h>

#include <string_view>

namespace py = pybind11;

namespace {

struct Offset3 {
    double x;
    double y;
    double z;
};

Offset3 sample(std::string_view name, int pip) { return {static_cast<double>(name.size()), static_cast<double>(pip), 0.0}; }

Offset3 rudiment(int pip) { return {static_cast<double>(pip), 0.0, 0.0}; }

struct Library {
    Offset3 sample(std::string_view name, int pip) const { return ::sample(name, pip); }
};

}  // namespace

PYBIND11_MODULE(velmora_floor, m) {
    py::class_<Offset3>(m, "Offset3")
        .def_readonly("x", &Offset3::x)
        .def_readonly("y", &Offset3::y)
        .def_readonly("z", &Offset3::z);
    py::class_<Library>(m, "Library")
        .def(py::init<>())
        .def("sample", &Library::sample, py::arg("name"), py::arg("pip_count").noconvert());
    m.def("sample", &sample, py::arg("name"), py::arg("pip_count"));
    m.def("rudiment", &rudiment);
}
