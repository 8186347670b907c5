// Loads napSheen as a host does: by path, its four entry points looked up by
// name with the loader every host of this tree shares (host/loader/).
#ifndef NAPSHEEN_SHADER_SHADER_LIBRARY_H
#define NAPSHEEN_SHADER_SHADER_LIBRARY_H

#include <string>

#include "library_loader.h"
#include "napSheen.h"

namespace napsheen::host {

struct ShaderLibrary {
    void* handle = nullptr;
    napSheen_version_fn* version = nullptr;
    napSheen_init_fn* init = nullptr;
    napSheen_exit_fn* exit = nullptr;
    napSheen_fn* shade = nullptr;
};

// Throws std::runtime_error naming the library and what is missing.
inline ShaderLibrary load_shader_library(const std::string& path)
{
    const OpenedLibrary opened = open_library(path);
    ShaderLibrary library;
    library.handle = opened.handle;
    library.version = entry_point<napSheen_version_fn>(opened, "napSheen_version");
    library.init = entry_point<napSheen_init_fn>(opened, "napSheen_init");
    library.exit = entry_point<napSheen_exit_fn>(opened, "napSheen_exit");
    library.shade = entry_point<napSheen_fn>(opened, "napSheen");
    hand_host_module(opened);
    return library;
}

} // namespace napsheen::host

#endif
