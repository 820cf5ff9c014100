// SampledPattern in Python: built from a name, a description and rows of three
// numbers; read-only afterwards.
#include "bindings.hpp"
#include "guards.hpp"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include <pybind11/stl.h>

#include <velmora/patterns.hpp>

namespace velmora::python {

// Arguments are converted before the constructor lambda runs: each row has to be a sequence of
// exactly three numbers, so a row of two or four fails as a wrong argument type and no pattern is
// built.
void register_sampled_pattern(py::module_& m) {
    guarded(py::class_<SampledPattern>(m, "SampledPattern"))
        .def(py::init([](std::string name, std::string description,
                         const std::vector<std::array<double, 3>>& rows) {
                 std::vector<Offset3> samples;
                 samples.reserve(rows.size());
                 for (const std::array<double, 3>& r : rows) {
                     // Position decides the axis: the row [0.5, 0, -0.25] becomes x 0.5, y 0, z
                     // -0.25. Values pass through unchecked here, which leaves range errors to the
                     // SampledPattern constructor.
                     samples.push_back(Offset3{r[0], r[1], r[2]});
                 }
                 return SampledPattern(std::move(name), std::move(description), std::move(samples));
             }),
             py::arg("name"), py::arg("description"), py::arg("samples"))
        .def_property_readonly("name", &SampledPattern::name)
        .def_property_readonly("description", &SampledPattern::description)
        .def_property_readonly("period_pips", &SampledPattern::period_pips)
        .def("sample", &SampledPattern::sample, py::arg("pip_count").noconvert());
}

}  // namespace velmora::python
