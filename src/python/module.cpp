// The velmora extension module. Members are registered in a fixed order:
// Offset3 comes before every function that returns it so that generated
// signatures name it.
#include "bindings.hpp"
#include "guards.hpp"

// The binding library's entry point is compiled under another name, so that
// the module's own PyInit_velmora below can refuse a sub-interpreter before
// any of the library's start-up runs.
#define PyInit_velmora velmora_binding_entry
PYBIND11_MODULE(velmora, m) {
    using namespace velmora::python;
    m.doc() = "Integer-pip rhythmic position functions";
    m.attr("PIPS_PER_BEAT") = velmora::PIPS_PER_BEAT;
    register_sampled_recording(m);
    register_offset3(m);
    register_sampled_pattern(m);
    register_pattern_library(m);
    register_functions(m);
}
#undef PyInit_velmora

extern "C" PYBIND11_EXPORT PyObject* PyInit_velmora() {
    if (velmora::python::refuse_sub_interpreter()) {
        return nullptr;
    }
    return velmora_binding_entry();
}
