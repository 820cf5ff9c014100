// The velmora extension module. Members are registered in a fixed order:
// Offset3 comes before every function that returns it so that generated
// signatures name it.
#include "bindings.hpp"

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
