#include "replace_file.h"

#include <cstdio>
#include <fstream>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace napsheen_test {
namespace {

// rename() replaces the file on POSIX systems but refuses an existing one on Windows.
bool move_over(const std::string& from, const std::string& to)
{
#if defined(_WIN32)
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

} // namespace

bool replace_file(const std::string& path, const std::string& text)
{
    const std::string temporary = path + ".tmp";
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::binary);
        out << text;
        written = static_cast<bool>(out.flush());
    }
    if (written && move_over(temporary, path))
        return true;
    std::remove(temporary.c_str());
    return false;
}

} // namespace napsheen_test
