// Files the command line names for the renderer to read: a model, an
// environment.
#ifndef NAPSHEEN_PREVIEW_INPUT_FILE_H
#define NAPSHEEN_PREVIEW_INPUT_FILE_H

#include <cstdint>
#include <string>

namespace preview {

// The size in bytes of a file that exists, is a regular file and is not
// empty; otherwise Failure "FLAG: PATH does not exist" (is not a file, is
// empty).
std::uintmax_t input_file_size(const std::string& flag, const std::string& path);

} // namespace preview

#endif
