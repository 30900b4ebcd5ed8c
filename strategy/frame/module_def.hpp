// Module definition with multi-phase init. Unlike NB_MODULE, an exception
// raised while the module executes reaches the importer as it is (the host's
// own ImportError for a missing host module), not wrapped in another one.
#pragma once

#include <nanobind/nanobind.h>

// Defines a module's init function and ends in an open function header, so the braces after the
// macro become the module's body. The init function prepares nanobind, creates the definition once
// and returns that same pointer on later calls. The exec function then runs on the module object:
// it fetches nanobind's internals before the body, whose bindings rely on them, and reports 0, or
// -1 with a Python error set. python_error is itself a std::exception, so it has to be caught
// first to keep its original type; other standard exceptions become ImportError.
#define ZIZER_MODULE(name, variable)                                              \
  static void zizer_##name##_exec_impl(nanobind::module_);                        \
  static int zizer_##name##_exec(PyObject* m) {                                   \
    nanobind::detail::internals = NB_CALL(nb_module_init)(NB_DOMAIN_STR, m);       \
    if (!nanobind::detail::internals) return -1;                                  \
    try {                                                                         \
      zizer_##name##_exec_impl(nanobind::borrow<nanobind::module_>(m));           \
      return 0;                                                                   \
    } catch (nanobind::python_error& e) {                                         \
      e.restore();                                                                \
    } catch (const std::exception& e) {                                           \
      PyErr_SetString(PyExc_ImportError, e.what());                               \
    }                                                                             \
    return -1;                                                                    \
  }                                                                               \
  static PyObject* zizer_##name##_def = nullptr;                                  \
  extern "C" [[maybe_unused]] NB_EXPORT PyObject* PyInit_##name(void);           \
  extern "C" PyObject* PyInit_##name(void) {                                      \
    nanobind::detail::init_singletons();                                          \
    if (!nanobind::detail::nb_backend_init(#name)) return nullptr;                \
    if (!zizer_##name##_def)                                                      \
      zizer_##name##_def = NB_CALL(module_new)(#name, nullptr,                    \
                                               (void*)zizer_##name##_exec,        \
                                               NB_ABI_MINOR_TAG);                 \
    return zizer_##name##_def;                                                    \
  }                                                                               \
  void zizer_##name##_exec_impl(nanobind::module_ variable)
