// Reading a scene file from its path: only a regular file, only up to the
// bound, so that a device or a named pipe given by mistake neither fills the
// memory nor waits forever.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "scene_file.h"

namespace napsheen::mi {

namespace {

[[noreturn]] void refuse(const std::string& path, const std::string& reason)
{
    throw std::runtime_error("cannot read " + path + ": " + reason);
}

[[noreturn]] void refuse_errno(const std::string& path) { refuse(path, std::generic_category().message(errno)); }

// Why a file of this mode cannot be read; "" for a regular file.
const char* not_a_file(mode_t mode)
{
    if (S_ISREG(mode))
        return "";
    if (S_ISDIR(mode))
        return "it is a folder";
    if (S_ISFIFO(mode))
        return "it is a named pipe, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "it is a device, not a regular file";
    if (S_ISSOCK(mode))
        return "it is a socket, not a regular file";
    return "it is not a regular file";
}

void check_file(const std::string& path, const struct stat& status)
{
    if (const char* reason = not_a_file(status.st_mode); *reason != '\0')
        refuse(path, reason);
    if (static_cast<unsigned long long>(status.st_size) > kLargestSceneFile)
        refuse(path, "it is " + scene_file_too_large(static_cast<std::size_t>(status.st_size)));
}

class OpenFile {
public:
    explicit OpenFile(const std::string& path)
        // Without O_NONBLOCK a named pipe put here after the check would
        // block the open until something writes to it.
        : descriptor_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK))
    {
        if (descriptor_ < 0)
            refuse_errno(path);
    }
    ~OpenFile() { ::close(descriptor_); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int descriptor() const { return descriptor_; }

private:
    int descriptor_;
};

// The file's bytes, at most kLargestSceneFile of them.
std::string file_text(const std::string& path)
{
    // Looked at before it is opened: opening some devices does something.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        refuse_errno(path);
    check_file(path, status);

    const OpenFile file(path);
    if (::fstat(file.descriptor(), &status) != 0)
        refuse_errno(path);
    check_file(path, status); // what was opened, should the path have changed

    // One byte more than the file holds, so that its end is read without
    // growing the string.
    std::string text(static_cast<std::size_t>(status.st_size) + 1, '\0');
    std::size_t size = 0;
    for (;;) {
        if (size == text.size()) {
            // A file that grows while it is read: read on, up to the bound.
            if (text.size() > kLargestSceneFile)
                refuse(path, "it is " + scene_file_too_large(text.size()));
            text.resize(std::min(2 * text.size() + 4096, kLargestSceneFile + 1));
        }
        const ssize_t got = ::read(file.descriptor(), &text[size], text.size() - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            refuse_errno(path);
        if (got == 0)
            break;
        size += static_cast<std::size_t>(got);
    }
    text.resize(size);
    return text;
}

} // namespace

SceneFile read_scene_file(const std::string& path) { return parse_scene(file_text(path), path); }

std::string scene_file_too_large(std::size_t bytes)
{
    return std::to_string(bytes) + " bytes, more than a scene file may hold (" +
           std::to_string(kLargestSceneFile >> 20) + " MiB)";
}

} // namespace napsheen::mi
