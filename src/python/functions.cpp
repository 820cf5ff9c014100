// Module functions: sample, catalogue and the fifteen rudiments.
#include "bindings.hpp"

#include <velmora/catalogue.hpp>
#include <velmora/rudiments.hpp>

namespace velmora::python {

// Binds the library's free functions under their own names. Those bound by address leave argument
// and result conversion to pybind11, while catalogue goes through entries_to_list because its
// entries are handed out as plain dicts.
void register_functions(py::module_& m) {
    m.def("sample", &velmora::sample, py::arg("name"), py::arg("pip_count"));
    // Each call builds a new list of new dicts, so a caller who edits the result does not alter
    // the built-in catalogue.
    m.def("catalogue", [] { return entries_to_list(velmora::catalogue()); });

    // One positional pip each, with no keyword name.
    m.def("bounce", &velmora::bounce);
    m.def("sway", &velmora::sway);
    m.def("circle", &velmora::circle);
    m.def("figure_eight", &velmora::figure_eight);
    m.def("step_touch", &velmora::step_touch);
    m.def("box_step", &velmora::box_step);
    m.def("helix", &velmora::helix);
    m.def("clay_background", &velmora::clay_background);
    m.def("single_stroke_roll", &velmora::single_stroke_roll);
    m.def("double_stroke_roll", &velmora::double_stroke_roll);
    m.def("multiple_bounce_roll", &velmora::multiple_bounce_roll);
    m.def("single_paradiddle", &velmora::single_paradiddle);
    m.def("flam", &velmora::flam);
    m.def("drag", &velmora::drag);
    m.def("five_stroke_roll", &velmora::five_stroke_roll);
}

}  // namespace velmora::python
