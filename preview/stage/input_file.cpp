/*
 * Checks a named input file before it is read, turning each problem into a Failure that names the
 * flag and the path.
 */
#include "stage/input_file.h"

#include <filesystem>

#include "util/failure.h"

namespace preview {

std::uintmax_t input_file_size(const std::string& flag, const std::string& path)
{
    namespace fs = std::filesystem;
    const auto problem = [&](const std::string& what) { return Failure(flag + ": " + path + " " + what); };
    std::error_code error;
    // With the error_code overload, a failed status comes back as "not found" instead of throwing,
    // so it reads as "does not exist".
    const fs::file_status status = fs::status(path, error);
    if (!fs::exists(status))
        throw problem("does not exist");
    if (!fs::is_regular_file(status))
        throw problem("is not a file");
    const std::uintmax_t bytes = fs::file_size(path, error);
    if (error)
        throw problem("cannot be read: " + error.message());
    if (bytes == 0)
        throw problem("is empty");
    return bytes;
}

} // namespace preview
