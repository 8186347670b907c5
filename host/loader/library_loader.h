// Opens a shader library as a host does: by path, its entry points looked up
// by name. It knows no shader: a shader's own header names its entry points
// (shader/shader_library.h for napSheen).
#ifndef NAPSHEEN_HOST_LOADER_LIBRARY_LOADER_H
#define NAPSHEEN_HOST_LOADER_LIBRARY_LOADER_H

#include <string>

namespace napsheen::host {

// A library opened for good: hosts keep their shaders loaded to the end.
struct OpenedLibrary {
    void* handle = nullptr;
    std::string path; // as given, for messages
};

// Throws std::runtime_error naming the library and why it cannot be loaded.
OpenedLibrary open_library(const std::string& path);

// The address the library exports under `name`; std::runtime_error naming
// the library and the name when it exports none.
void* entry_point_address(const OpenedLibrary& library, const char* name);

template <class Function>
Function* entry_point(const OpenedLibrary& library, const char* name)
{
    return reinterpret_cast<Function*>(entry_point_address(library, name));
}

// As a Windows host does once it has found a library's entry points: hands
// the library this program's module, which exports the host functions,
// through the library's miSetModuleHandle (late_binding.h). Nothing on POSIX,
// where the dynamic loader binds the host functions.
void hand_host_module(const OpenedLibrary& library);

} // namespace napsheen::host

#endif
