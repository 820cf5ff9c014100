// PatternLibrary in Python: a library over copies of the given patterns.
#include "bindings.hpp"
#include "guards.hpp"

#include <utility>
#include <vector>

#include <pybind11/stl.h>

#include <velmora/patterns.hpp>

namespace velmora::python {

void register_pattern_library(py::module_& m) {
    guarded(py::class_<PatternLibrary>(m, "PatternLibrary"))
        // The sequence conversion copies each element's native pattern; the
        // Python patterns themselves are left untouched.
        .def(py::init([](std::vector<SampledPattern> patterns) { return PatternLibrary(std::move(patterns)); }),
             py::arg("patterns") = py::list())
        .def("sample", &PatternLibrary::sample, py::arg("name"), py::arg("pip_count").noconvert())
        .def("catalogue", [](const PatternLibrary& lib) { return entries_to_list(lib.catalogue()); });
}

}  // namespace velmora::python
