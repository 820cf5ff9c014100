#include "bindings.hpp"

namespace velmora::python {

// Not registered yet.
void register_sampled_recording(py::module_&) {}

}  // namespace velmora::python
