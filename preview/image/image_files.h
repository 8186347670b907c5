// Image files by extension: PNG (8-bit sRGB through a Display: the exposure
// and a view transform, view_transform.h) with libpng, EXR (scene-linear
// 32-bit float, whatever the display) with OpenEXR; each with text that says
// how it was made.
#ifndef NAPSHEEN_PREVIEW_IMAGE_FILES_H
#define NAPSHEEN_PREVIEW_IMAGE_FILES_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "image/image.h"
#include "image/view_transform.h"

namespace preview {

enum class ImageFormat { png, exr };

// Named texts embedded in an image file: PNG text chunks, EXR string attributes.
using ImageText = std::vector<std::pair<std::string, std::string>>;

// Checks an output path before any work is done: a .png or .exr name, not a
// folder, in a folder that exists and is writable (out/ may be missing: it is
// made when the image is written). Failure naming the problem otherwise.
ImageFormat check_output_path(const std::string& path);

// Writes to a temporary name beside `path`, then renames it into place, so a
// failed or interrupted write leaves no file behind. Failure naming the
// problem otherwise.
void write_image(const std::string& path, const Image& image, const ImageText& text = {},
                 const Display& display = kChartDisplay);

// The two formats, written to an open file; each throws std::runtime_error
// naming the cause on failure. The EXR's R, G, B are the picture and A is 1;
// an image with a cloth layer adds it as cloth.R, cloth.G, cloth.B
// (premultiplied) and cloth.A (its coverage).
// PNG: fastest trades size for time (Huffman codes alone: a third larger,
// twice as fast), for images that only pass by (a dragged slider's);
// smallest is every file's.
enum class PngCompression { smallest, fastest };
void write_png(int descriptor, const Image& image, const ImageText& text, const Display& display = kChartDisplay,
               PngCompression compression = PngCompression::smallest);
enum class ExrPrecision { full, half }; // half: 16-bit floats, for small reference files
void write_exr(int descriptor, const Image& image, const ImageText& text, ExrPrecision precision = ExrPrecision::full);
void write_exr(const std::string& path, const Image& image, ExrPrecision precision = ExrPrecision::full);

// Reads an EXR's R, G and B, and the cloth's coverage as alpha (cloth.A, or A
// in a file without a cloth layer; 1 where neither is).
Image read_exr(const std::string& path);

// One channel of an EXR, row by row; empty when the file has no such channel.
std::vector<float> read_exr_channel(const std::string& path, const std::string& channel);

// A PNG's pixels as 8-bit RGB codes, rows top first (libpng's simplified
// reader: any bit depth, palette or grey becomes RGB; alpha is dropped
// against black). std::runtime_error naming the file when it cannot be read,
// or when a side is longer than `most_side` texels (0: any), before its
// pixels are decoded.
struct PngPixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};
PngPixels read_png_pixels(const std::string& path, long long most_side = 0);

// The text an image file holds, in the order stored.
ImageText read_png_text(const std::string& path);
ImageText read_exr_text(const std::string& path); // its string attributes

} // namespace preview

#endif
