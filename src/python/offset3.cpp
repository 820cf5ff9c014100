// Offset3 in Python: read-only, no constructor, identity equality.
#include "bindings.hpp"
#include "guards.hpp"

#include <tuple>

namespace velmora::python {

// Exposes Offset3 to Python and turns catalogue entries into plain Python containers. Each entry
// passes through entry_to_dict, which copies its text and numbers, so the results do not depend on
// the entry's lifetime.
void register_offset3(py::module_& m) {
    guarded(py::class_<Offset3>(m, "Offset3"))
        .def_readonly("x", &Offset3::x)
        .def_readonly("y", &Offset3::y)
        .def_readonly("z", &Offset3::z)
        .def("as_tuple", [](const Offset3& o) { return std::make_tuple(o.x, o.y, o.z); });
}

py::dict entry_to_dict(const RudimentInfo& info) {
    py::int_ dimensions(info.dimensions);
    py::int_ period(info.period_pips);
    // The explicit length means the text needs no terminator. Invalid UTF-8 throws here, before
    // the dict is created.
    py::str description(info.description.data(), info.description.size());
    py::str name(info.name.data(), info.name.size());
    py::dict d;
    // Insertion order is the key order callers see.
    d["name"] = std::move(name);
    d["description"] = std::move(description);
    d["period_pips"] = std::move(period);
    d["dimensions"] = std::move(dimensions);
    return d;
}

py::list entries_to_list(const std::vector<RudimentInfo>& entries) {
    py::list out;
    for (const RudimentInfo& info : entries) {
        out.append(entry_to_dict(info));
    }
    return out;
}

}  // namespace velmora::python
