/*
 * Resolves a name against the folder of the running executable, whose path is read from the
 * /proc/self/exe link.
 */
#include "util/executable.h"

#include <unistd.h>

#include <climits>

namespace preview {

std::string beside_executable(const std::string& name)
{
    char executable[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", executable, sizeof executable - 1);
    if (length <= 0)
        return name;
    const std::string path(executable, static_cast<std::size_t>(length));
    return path.substr(0, path.rfind('/') + 1) + name;
}

} // namespace preview
