// Registration units of the Python module, one per class, and the shared
// conversion of catalogue entries.
#pragma once

#include <vector>

#include <pybind11/pybind11.h>

#include <velmora/time.hpp>

namespace velmora::python {

namespace py = pybind11;

void register_sampled_recording(py::module_& m);
void register_offset3(py::module_& m);
void register_sampled_pattern(py::module_& m);
void register_pattern_library(py::module_& m);
void register_functions(py::module_& m);

// A catalogue entry as a new dict with the keys name, description,
// period_pips and dimensions, in that order. Text is decoded as strict UTF-8.
py::dict entry_to_dict(const RudimentInfo& info);
py::list entries_to_list(const std::vector<RudimentInfo>& entries);

}  // namespace velmora::python
