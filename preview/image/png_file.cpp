// PNG output: 8-bit sRGB through the exposure and a view transform, tagged as sRGB, with text
// chunks; written straight to a file descriptor so a failed write names its
// cause (a full disk: ENOSPC), and libpng prints nothing of its own.
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "image/image_files.h"
#include "image/view_transform.h"

namespace preview {

namespace {

// Where libpng's output goes, and what went wrong.
struct Sink {
    // Set by write_png before encode; write_bytes sends every byte here.
    int descriptor = -1;
    // Zero means no write failed, and write_png then reports `message` instead.
    int error = 0;        // errno of a failed write
    // Starts as an empty string; snprintf cuts a longer libpng message to 199 characters.
    char message[200] = {}; // libpng's own message otherwise
};

// Loops because write may take fewer bytes than asked: if 8192 are asked and 4096 written, data
// moves on 4096 and the rest goes in the next pass. EINTR is retried; any other failure keeps
// errno and png_error jumps out to encode's setjmp, so nothing after it runs.
void write_bytes(png_structp png, png_bytep data, std::size_t length)
{
    Sink& sink = *static_cast<Sink*>(png_get_io_ptr(png));
    while (length > 0) {
        const ssize_t written = ::write(sink.descriptor, data, length);
        if (written < 0 && errno == EINTR)
            continue;
        // A count of 0 makes no progress, so it is reported as EIO rather than retried.
        if (written <= 0) {
            sink.error = written < 0 ? errno : EIO;
            png_error(png, "write failed");
        }
        data += written;
        length -= static_cast<std::size_t>(written);
    }
}

void flush_nothing(png_structp) {} // every write goes straight to the descriptor

// Installed as libpng's error function: it keeps the message for write_png and longjmps back to
// encode's setjmp, since libpng requires that this function not return.
void keep_error(png_structp png, png_const_charp message)
{
    Sink& sink = *static_cast<Sink*>(png_get_error_ptr(png));
    std::snprintf(sink.message, sizeof sink.message, "%s", message);
    png_longjmp(png, 1);
}

// Installed in encode in place of libpng's default warning handler.
void ignore_warning(png_structp, png_const_charp) {}

// The text chunks, as iTXt (UTF-8: a command line may hold any file name).
std::vector<png_text> text_chunks(const ImageText& text)
{
    std::vector<png_text> chunks;
    for (const auto& [key, value] : text) {
        png_text chunk{};
        chunk.compression = PNG_ITXT_COMPRESSION_NONE;
        // The chunks borrow the strings of `text`, so they are valid only while `text` lives
        // unchanged; write_png keeps it alive through encode.
        chunk.key = const_cast<png_charp>(key.c_str());
        chunk.text = const_cast<png_charp>(value.c_str());
        chunk.itxt_length = value.size();
        chunks.push_back(chunk);
    }
    return chunks;
}

// libpng reports errors by longjmp; nothing with a destructor lives in this frame.
bool encode(Sink& sink, int width, int height, png_bytep* rows, std::vector<png_text>& chunks,
            PngCompression compression)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, keep_error, ignore_warning);
    // An info struct is made only when the write struct was, so the check below covers both
    // failures.
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(sink.message, sizeof sink.message, "libpng could not start");
        return false;
    }
    // A nonzero return means keep_error jumped here from a failing libpng call; the structs are
    // freed and the Sink holds the cause.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, write_bytes, flush_nothing);
    // Trades size for speed: zlib level 1, Huffman coding with no string matching, and the Sub
    // filter on every row. The decoded pixels stay the same.
    if (compression == PngCompression::fastest) {
        png_set_compression_level(png, 1);
        png_set_compression_strategy(png, 2 /* Z_HUFFMAN_ONLY */);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    }
    // 8 bits and 3 channels, matching the 3-byte pixels that write_png packs.
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Writes the sRGB chunk along with matching gAMA and cHRM chunks.
    png_set_sRGB_gAMA_and_cHRM(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    if (!chunks.empty())
        png_set_text(png, info, chunks.data(), static_cast<int>(chunks.size()));
    // The order is fixed: the header and text chunks, then the rows, then the end chunk.
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The text chunks before the pixels; -1 when libpng fails. No destructors here, as in encode.
int read_text_chunks(std::FILE* file, png_structp png, png_infop info, png_textp* chunks)
{
    // read_png_text creates its struct without an error function, so libpng's default handler
    // longjmps here when png_read_info fails.
    if (setjmp(png_jmpbuf(png)))
        return -1;
    png_init_io(png, file);
    png_read_info(png, info);
    // The chunk pointers belong to `info`, so the caller must copy them before destroying it.
    return png_get_text(png, info, chunks, nullptr);
}

// Closes the file on every exit from read_png_text, throws included.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

void write_png(int descriptor, const Image& image, const ImageText& text, const Display& display,
               PngCompression compression)
{
    // Computed in size_t so that the product cannot overflow int: 40000 x 40000 x 3 is 4.8e9
    // bytes.
    std::vector<png_byte> bytes(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3);
    // libpng takes one pointer per row; row y starts at y * width * 3 in `bytes`.
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        png_bytep row = &bytes[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) * 3];
        rows[static_cast<std::size_t>(y)] = row;
        for (int x = 0; x < image.width; ++x) {
            const auto pixel = display_pixel(image.rgb(x, y), display);
            std::memcpy(row + 3 * static_cast<std::size_t>(x), pixel.data(), 3);
        }
    }
    std::vector<png_text> chunks = text_chunks(text);
    Sink sink;
    sink.descriptor = descriptor;
    // A write's errno wins over libpng's message, so a full disk reports ENOSPC's text rather than
    // "libpng: write failed".
    if (!encode(sink, image.width, image.height, rows.data(), chunks, compression))
        throw std::runtime_error(sink.error != 0 ? std::generic_category().message(sink.error)
                                                 : std::string("libpng: ") + sink.message);
}

PngPixels read_png_pixels(const std::string& path, long long most_side)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        throw std::runtime_error(path + " is not a PNG file libpng can read: " + image.message);
    // A most_side of zero or less means no limit. The check uses only the header, so an oversized
    // image is refused before its pixels are allocated.
    if (most_side > 0 && (image.width > most_side || image.height > most_side)) {
        png_image_free(&image);
        throw std::runtime_error(path + " is too large (" + std::to_string(image.width) + "x" +
                                 std::to_string(image.height) + "; at most " + std::to_string(most_side) + "x" +
                                 std::to_string(most_side) + "): scale it down");
    }
    // Asks libpng's simplified API to convert any PNG to packed 8-bit RGB; any alpha is composed
    // over the black given below.
    image.format = PNG_FORMAT_RGB;
    PngPixels pixels;
    pixels.width = static_cast<int>(image.width);
    pixels.height = static_cast<int>(image.height);
    // With the format set, this is width * height * 3 bytes, which matches a row stride of 0
    // (packed rows).
    pixels.rgb.resize(PNG_IMAGE_SIZE(image));
    const png_color black{0, 0, 0};
    if (png_image_finish_read(&image, &black, pixels.rgb.data(), 0, nullptr) == 0) {
        const std::string message = image.message;
        png_image_free(&image);
        throw std::runtime_error(path + " is not a PNG file libpng can read: " + message);
    }
    return pixels;
}

ImageText read_png_text(const std::string& path)
{
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        throw std::runtime_error("cannot open " + path + ": " + std::generic_category().message(errno));
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    png_textp chunks = nullptr;
    // -1 also when a struct could not be made, so the loop adds nothing and the throw below
    // reports it.
    const int count = info != nullptr ? read_text_chunks(file.get(), png, info, &chunks) : -1;
    ImageText text;
    for (int i = 0; i < count; ++i)
        text.emplace_back(chunks[i].key, chunks[i].text);
    png_destroy_read_struct(&png, &info, nullptr);
    if (count < 0)
        throw std::runtime_error(path + " is not a PNG file libpng can read");
    return text;
}

} // namespace preview
