// Protections shared by every class of the module against misuse from plain
// Python that the binding library does not refuse on its own:
//
// - an instance made by __new__ without __init__ (or the class without a
//   constructor, Offset3) has no native value; the binding library would
//   allocate uninitialised storage for it on first use. Such use raises
//   TypeError instead.
// - __class__ assignment is allowed by CPython between types of identical
//   layout, and every class of the binding library has the same layout, so an
//   object could be relabelled as another class and read as the wrong native
//   type. Each class is given its own instance size, so CPython refuses the
//   assignment (TypeError) between classes of different native types, whatever
//   route is taken to it.
// - the binding library's common base type aborts the process when called
//   directly (it finds no native type to build), which is also what protocols
//   0 and 1 of pickle and object.__reduce__ do. It raises TypeError instead.
#pragma once

#include <pybind11/pybind11.h>

namespace velmora::python {

namespace py = pybind11;

namespace detail {
void guard_type(PyTypeObject* type, const std::type_info& native);
}

// Applies the protections above to a freshly registered class, before any of
// its instances exists, and returns it for further registration.
template <typename T>
py::class_<T> guarded(py::class_<T> cls) {
    detail::guard_type(reinterpret_cast<PyTypeObject*>(cls.ptr()), typeid(T));
    return cls;
}

// The module's entry point refuses to run in a sub-interpreter: the binding
// library's start-up would wait forever there for a thread state of the main
// interpreter. Returns true, with ImportError set, when the current
// interpreter is not the main one.
bool refuse_sub_interpreter();

}  // namespace velmora::python
