/*
 * Reads an OpenEXR file's colour into packed float texels. It checks the magic bytes first, then
 * the data window against the caps, then chooses the channels, then reads the pixels straight into
 * the vector and counts any non-finite values. Every failure, the library's exceptions included,
 * leaves as one Failure beginning with the flag and path.
 */
#include "stage/exr_texels.h"

#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfInputFile.h>
#include <ImfVersion.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>

#include "util/failure.h"

namespace preview {

namespace {

// The channels to read as R, G and B: the colour channels, or luminance alone as grey.
std::array<const char*, 3> colour_channels(const Imf::ChannelList& channels)
{
    // All three of R, G and B are needed; otherwise Y fills all three slices, giving grey.
    if (channels.findChannel("R") && channels.findChannel("G") && channels.findChannel("B"))
        return {"R", "G", "B"};
    if (channels.findChannel("Y"))
        return {"Y", "Y", "Y"};
    // An empty array holds null pointers, which the caller tests.
    return {};
}

} // namespace

bool is_exr_file(const std::string& path)
{
    char magic[4] = {};
    std::ifstream in(path, std::ios::binary);
    // A file shorter than four bytes fails the read and counts as not OpenEXR.
    return in.read(magic, sizeof magic) && Imf::isImfMagic(magic);
}

TexelImage read_exr_texels(const std::string& flag, const std::string& path, int most_width, int most_height)
{
    const auto problem = [&](const std::string& what) { return Failure(flag + ": " + path + " " + what); };
    if (!is_exr_file(path))
        throw problem("is not an OpenEXR image");
    try {
        Imf::InputFile file(path.c_str());
        const Imath::Box2i window = file.header().dataWindow();
        // Computed in long long so a window spanning a wide int range cannot overflow, and checked
        // against the caps before anything is allocated.
        const long long width = static_cast<long long>(window.max.x) - window.min.x + 1;
        const long long height = static_cast<long long>(window.max.y) - window.min.y + 1;
        if (width > most_width || height > most_height)
            throw problem("is too large (" + std::to_string(width) + "x" + std::to_string(height) + "; at most " +
                          std::to_string(most_width) + "x" + std::to_string(most_height) + "): scale it down");
        // A window whose maximum lies below its minimum gives a size of 0 or less.
        if (width < 1 || height < 1)
            throw problem("holds no pixels");
        const auto names = colour_channels(file.header().channels());
        if (names[0] == nullptr)
            throw problem("has no R, G and B channels (nor Y)");

        TexelImage image{static_cast<int>(width), static_cast<int>(height), {}};
        image.texels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        static_assert(sizeof(Rgb) == 3 * sizeof(float), "texels are three packed floats");
        // Each texel takes 12 bytes, so a row takes 12 times the width.
        const std::size_t pixel = sizeof(Rgb), row = pixel * static_cast<std::size_t>(width);
        // OpenEXR addresses the buffer by data-window coordinates.
        char* origin = reinterpret_cast<char*>(image.texels.data()) -
                       static_cast<std::ptrdiff_t>(window.min.x) * static_cast<std::ptrdiff_t>(pixel) -
                       static_cast<std::ptrdiff_t>(window.min.y) * static_cast<std::ptrdiff_t>(row);
        Imf::FrameBuffer buffer;
        for (std::size_t c = 0; c < 3; ++c)
            buffer.insert(names[c], Imf::Slice(Imf::FLOAT, origin + c * sizeof(float), pixel, row));
        file.setFrameBuffer(buffer);
        file.readPixels(window.min.y, window.max.y);

        // Every bad texel is counted, so the message says how many.
        std::size_t bad = 0;
        for (const Rgb& t : image.texels)
            bad += std::isfinite(t.r) && std::isfinite(t.g) && std::isfinite(t.b) ? 0 : 1;
        if (bad > 0)
            throw problem("has " + std::to_string(bad) + (bad == 1 ? " texel that is not a finite number"
                                                                  : " texels that are not finite numbers") +
                          " (NaN or infinity)");
        return image;
    } catch (const Failure&) {
        // Failures thrown above pass through as they are, rather than being wrapped as "cannot be
        // read".
        throw;
    } catch (const std::exception& error) {
        std::string why = error.what();
        std::replace(why.begin(), why.end(), '\n', ' '); // one line of message
        throw problem("cannot be read: " + why);
    }
}

} // namespace preview
