/*
 * Reads an --environment image, checking the file before decoding it, and refuses one narrower
 * than two texels.
 */
#include "stage/environment_file.h"

#include "stage/exr_texels.h"
#include "stage/input_file.h"
#include "util/failure.h"

namespace preview {

EnvironmentImage read_environment(const std::string& path)
{
    const char* const flag = "--environment";
    input_file_size(flag, path);
    EnvironmentImage image = read_exr_texels(flag, path, kMostEnvironmentWidth, kMostEnvironmentHeight);
    if (image.width < 2)
        throw Failure(std::string(flag) + ": " + path + " is too small to be an environment");
    return image;
}

} // namespace preview
