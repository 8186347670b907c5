/*
 * Reads a texture from a PNG or OpenEXR file into linear texels, after refusing an empty path or a
 * file over the size cap. read_texture looks first in a small list of textures already read, keyed
 * by path, code handling, size and modification time. On a miss it tells the format by the file's
 * first bytes, decodes it outside the lock and then adds the result to the list, dropping the
 * oldest entry. The list is static and shared, so each look and each insert takes the same mutex.
 * Two callers asking for the same new file at once may both read it.
 */
#include "command_line/texture_file.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <tuple>
#include <vector>

#include "image/image_files.h"
#include "stage/exr_texels.h"
#include "stage/input_file.h"
#include "util/failure.h"

namespace preview {

namespace {

bool is_png_file(const std::string& path)
{
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    unsigned char start[8] = {};
    std::ifstream in(path, std::ios::binary);
    // Fails when the file cannot be opened or holds fewer than 8 bytes, because the read then
    // fails; only a full match of the signature counts as PNG.
    return in.read(reinterpret_cast<char*>(start), sizeof start) && std::equal(start, start + 8, kSignature);
}

TexelImage png_texels(const std::string& flag, const std::string& path, PngCodes codes)
{
    PngPixels pixels;
    try {
        // The side cap is passed to the reader, so an oversized PNG is refused before its pixels
        // are decoded; the reader's message is prefixed with the flag.
        pixels = read_png_pixels(path, static_cast<long long>(kMostTextureSide));
    } catch (const std::exception& error) {
        throw Failure(flag + ": " + error.what());
    }
    // Each of the 256 codes is converted once here rather than once per channel: code 128 becomes
    // 0.2158605 as sRGB, or 128 / 255 = 0.50196 as linear.
    std::array<float, 256> value{};
    for (int code = 0; code < 256; ++code)
        value[static_cast<std::size_t>(code)] = codes == PngCodes::srgb ? srgb_code_to_linear(static_cast<uint8_t>(code))
                                                                        : static_cast<float>(code) / 255.0f;
    TexelImage image{pixels.width, pixels.height, {}};
    image.texels.reserve(pixels.rgb.size() / 3);
    // The bound `i + 2 < size` stops before a trailing partial triple, so each pushed texel has
    // all three channels.
    for (std::size_t i = 0; i + 2 < pixels.rgb.size(); i += 3)
        image.texels.push_back({value[pixels.rgb[i]], value[pixels.rgb[i + 1]], value[pixels.rgb[i + 2]]});
    return image;
}

// The textures read so far, by what identifies the file's contents: a page
// asks for the same file with every look it renders.
struct Read {
    std::string path;
    PngCodes codes;
    std::uintmax_t bytes;
    std::filesystem::file_time_type time;
    std::shared_ptr<const Texture> texture;
};

// Once this many are kept, each new read erases the front entry; a cache hit does not move its
// entry, so the oldest insert goes first, not the least used.
constexpr std::size_t kKeptTextures = 4;

} // namespace

float srgb_code_to_linear(uint8_t code)
{
    const double c = code / 255.0;
    // Example: code 10 gives c = 0.0392, under 0.04045, so 0.0392 / 12.92 = 0.0030353; code 11
    // gives 0.0431, above it, so the power branch applies.
    return static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
}

std::shared_ptr<const Texture> read_texture(const std::string& flag, const std::string& path, PngCodes codes)
{
    if (path.empty())
        throw Failure(flag + ": the path is empty");
    const std::uintmax_t bytes = input_file_size(flag, path);
    if (bytes > kMostTextureBytes)
        throw Failure(flag + ": " + path + " is too large (" + std::to_string(bytes >> 20) + " MiB; at most " +
                      std::to_string(kMostTextureBytes >> 20) + " MiB)");
    std::error_code error;
    // If the time cannot be read, `error` is set; no kept entry then matches, and the texture is
    // not kept either, so that file is read on every call.
    const std::filesystem::file_time_type time = std::filesystem::last_write_time(path, error);

    static std::mutex mutex;
    static std::vector<Read> kept;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        for (const Read& read : kept)
            if (!error && read.path == path && read.codes == codes && read.bytes == bytes && read.time == time)
                return read.texture;
    }

    // The decode runs without the lock held, so other callers' lookups are not blocked by a slow
    // read.
    auto texture = std::make_shared<Texture>();
    texture->path = path;
    if (is_png_file(path))
        texture->image = png_texels(flag, path, codes);
    else if (is_exr_file(path))
        texture->image = read_exr_texels(flag, path, kMostTextureSide, kMostTextureSide);
    else
        throw Failure(flag + ": " + path + " is neither a PNG nor an OpenEXR image");

    if (!error) {
        const std::lock_guard<std::mutex> lock(mutex);
        // The list never grows past kKeptTextures, because each insert first erases the front
        // entry once the list is full.
        if (kept.size() == kKeptTextures)
            kept.erase(kept.begin());
        kept.push_back({path, codes, bytes, time, texture});
    }
    return texture;
}

} // namespace preview
