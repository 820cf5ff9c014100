#include "bindings.hpp"

namespace velmora::python {

// Not registered yet.
void register_pattern_library(py::module_&) {}

}  // namespace velmora::python
