#include "guards.hpp"

#include <new>
#include <string>

namespace velmora::python {

namespace {

newfunc binding_object_new = nullptr;

// Creation of any instance of the binding library's types. The base type and
// any type without a registered native class are refused instead of reaching
// the library's allocation, which throws through C code.
extern "C" PyObject* guarded_object_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
    try {
        if (py::detail::all_type_info(type).empty()) {
            PyErr_Format(PyExc_TypeError, "cannot create '%s' instances", type->tp_name);
            return nullptr;
        }
        return binding_object_new(type, args, kwargs);
    } catch (py::error_already_set& e) {
        e.restore();
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
    } catch (const std::exception& e) {
        PyErr_SetString(PyExc_TypeError, e.what());
    }
    return nullptr;
}

// Stands in for the allocation of a native value that no constructor made.
void* refuse_uninitialised(std::size_t) {
    throw py::type_error("this object was created without its constructor and holds no value");
}

void guard_base_type() {
    auto* base = reinterpret_cast<PyTypeObject*>(py::detail::get_internals().instance_base);
    if (base->tp_new != guarded_object_new) {
        binding_object_new = base->tp_new;
        base->tp_new = guarded_object_new;
    }
}

}  // namespace

namespace detail {

void guard_type(PyTypeObject* type, const std::type_info& native) {
    guard_base_type();
    type->tp_new = guarded_object_new;
    py::detail::get_type_info(native, /*throw_if_missing=*/true)->operator_new = refuse_uninitialised;
    // A distinct size per class: one more pointer of (unused, zeroed) room
    // than the class registered before it.
    static Py_ssize_t padding = 0;
    padding += static_cast<Py_ssize_t>(sizeof(void*));
    type->tp_basicsize += padding;
    PyType_Modified(type);
}

}  // namespace detail

bool refuse_sub_interpreter() {
    if (PyInterpreterState_Get() == PyInterpreterState_Main()) {
        return false;
    }
    PyErr_SetString(PyExc_ImportError, "velmora cannot be imported in a sub-interpreter");
    return true;
}

}  // namespace velmora::python
