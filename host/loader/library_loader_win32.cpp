#include <windows.h>

#include <stdexcept>

#include "late_binding.h"
#include "library_loader.h"

namespace napsheen::host {

OpenedLibrary open_library(const std::string& path)
{
    const HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr)
        throw std::runtime_error("cannot load " + path + ": error " + std::to_string(GetLastError()));
    return {module, path};
}

void* entry_point_address(const OpenedLibrary& library, const char* name)
{
    void* const address = reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library.handle), name));
    if (address == nullptr)
        throw std::runtime_error(library.path + " does not export " + name);
    return address;
}

void hand_host_module(const OpenedLibrary& library)
{
    entry_point<miSetModuleHandle_fn>(library, "miSetModuleHandle")(GetModuleHandleA(nullptr));
}

} // namespace napsheen::host
