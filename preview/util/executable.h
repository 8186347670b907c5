// Files installed beside this program: the library, the declaration and the
// presets.
#ifndef NAPSHEEN_PREVIEW_UTIL_EXECUTABLE_H
#define NAPSHEEN_PREVIEW_UTIL_EXECUTABLE_H

#include <string>

namespace preview {

// NAME in the folder of this program's executable; NAME alone when the
// folder cannot be found.
std::string beside_executable(const std::string& name);

} // namespace preview

#endif
