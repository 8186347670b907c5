#include <dlfcn.h>

#include <stdexcept>

#include "library_loader.h"

namespace napsheen::host {

OpenedLibrary open_library(const std::string& path)
{
    // Lazy, as the platform binds a shader: each host function at its first call.
    void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr)
        throw std::runtime_error(std::string("cannot load ") + path + ": " + dlerror());
    return {handle, path};
}

void* entry_point_address(const OpenedLibrary& library, const char* name)
{
    void* address = dlsym(library.handle, name);
    if (address == nullptr)
        throw std::runtime_error(library.path + " does not export " + name);
    return address;
}

void hand_host_module(const OpenedLibrary& /*library*/) {}

} // namespace napsheen::host
