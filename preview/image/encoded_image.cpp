/*
 * Encodes an image into bytes without touching the file system: the PNG or EXR writer writes into
 * an anonymous memory file, which is then rewound and read back whole. MemoryFile owns the
 * descriptor and closes it on every exit path, including the Failure throws.
 */
#include "image/encoded_image.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "util/failure.h"

namespace preview {

namespace {

// An anonymous file in memory, closed when done.
class MemoryFile {
public:
    // memfd_create returns -1 on failure, which encoded_image checks before writing; MFD_CLOEXEC
    // keeps the descriptor out of programs started with exec.
    MemoryFile() : descriptor_(memfd_create("napsheen-image", MFD_CLOEXEC)) {}
    ~MemoryFile()
    {
        if (descriptor_ >= 0)
            close(descriptor_);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    int descriptor() const { return descriptor_; }

private:
    int descriptor_;
};

// Reads errno, so it must be called right after the failing call, before anything else can change
// errno.
std::string cause() { return std::generic_category().message(errno); }

} // namespace

std::string encoded_image(const Image& image, ImageFormat format, const ImageText& text, PngCompression compression)
{
    const MemoryFile file;
    if (file.descriptor() < 0)
        throw Failure("cannot make a memory file for the image: " + cause());
    try {
        if (format == ImageFormat::png)
            write_png(file.descriptor(), image, text, compression);
        else
            write_exr(file.descriptor(), image, text);
    } catch (const std::runtime_error& error) {
        throw Failure(std::string("cannot encode the image: ") + error.what());
    }
    // The size comes from seeking to the end, because the writers leave the offset wherever they
    // stopped; the second seek rewinds so the read starts at byte 0.
    const off_t size = lseek(file.descriptor(), 0, SEEK_END);
    if (size < 0 || lseek(file.descriptor(), 0, SEEK_SET) < 0)
        throw Failure("cannot read back the image: " + cause());
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // read may return fewer bytes than asked, so the loop continues from `done`; 0 before all
    // bytes arrive means the file was shorter than its size.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t got = read(file.descriptor(), &bytes[done], bytes.size() - done);
        if (got <= 0)
            throw Failure("cannot read back the image: " + (got < 0 ? cause() : std::string("it ended early")));
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}

} // namespace preview
