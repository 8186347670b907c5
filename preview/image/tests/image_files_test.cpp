// The tone map's curve, and images encoded in memory as the files are
// written: the same bytes, the text they embed read back.
#include <gtest/gtest.h>

#include <png.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "image/encoded_image.h"
#include "image/image_files.h"
#include "image/tone_map.h"

namespace preview_test {
namespace {

TEST(ToneMap, KeepsTheLowValuesAndRollsOffTheHighOnes)
{
    for (const float x : {0.0f, 0.1f, 0.5f, 0.8f})
        EXPECT_EQ(preview::tone_map(x), x);
    EXPECT_EQ(preview::tone_map(-1.0f), 0.0f);
    float last = preview::tone_map(0.8f);
    for (int step = 81; step < 800; ++step) {
        const float x = 0.01f * static_cast<float>(step);
        const float mapped = preview::tone_map(x);
        EXPECT_GE(mapped, last) << x;
        EXPECT_LE(mapped, 1.0f) << x; // towards 1, which float rounding reaches
        last = mapped;
    }
    // No kink at 0.8: the shoulder starts with slope 1.
    EXPECT_NEAR((preview::tone_map(0.801f) - 0.8f) / 0.001f, 1.0f, 0.01f);
    const std::array<uint8_t, 3> nan = preview::display_pixel({std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f});
    EXPECT_EQ(nan, (std::array<uint8_t, 3>{255, 0, 255}));
}

preview::Image gradient()
{
    preview::Image image(7, 3);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            float* p = image.at(x, y);
            p[0] = 0.2f * static_cast<float>(x);
            p[1] = 0.5f * static_cast<float>(y);
            p[2] = 0.125f;
            p[3] = 1.0f;
        }
    return image;
}

std::string file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// What the server sends is what the command line writes, text and all.
TEST(EncodedImages, AreTheFilesBytes)
{
    const preview::ImageText text = {{"Software", "napsheen-preview"}, {"napSheen.command", "napsheen-preview --x"}};
    for (const preview::ImageFormat format : {preview::ImageFormat::png, preview::ImageFormat::exr}) {
        const std::string path =
            testing::TempDir() + "/encoded" + (format == preview::ImageFormat::png ? ".png" : ".exr");
        preview::write_image(path, gradient(), text);
        EXPECT_EQ(preview::encoded_image(gradient(), format, text), file_bytes(path));
        const preview::ImageText read =
            format == preview::ImageFormat::png ? preview::read_png_text(path) : preview::read_exr_text(path);
        for (const auto& entry : text)
            EXPECT_NE(std::find(read.begin(), read.end(), entry), read.end()) << entry.first;
        unlink(path.c_str());
    }
}

std::vector<uint8_t> decoded_png(const std::string& bytes)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0)
        return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0)
        return {};
    return pixels;
}

// The fast PNG of a dragged slider's images holds the same pixels and text.
TEST(EncodedImages, FastestPngsHoldTheSamePixels)
{
    preview::Image image(61, 40);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.set(x, y, {0.013f * static_cast<float>(x), 0.7f * std::sin(0.3f * static_cast<float>(x * y)), 0.4f});
    const preview::ImageText text = {{"napSheen.command", "napsheen-preview --spp=1"}};
    const std::string smallest = preview::encoded_image(image, preview::ImageFormat::png, text);
    const std::string fastest =
        preview::encoded_image(image, preview::ImageFormat::png, text, preview::PngCompression::fastest);
    EXPECT_NE(fastest, smallest) << "compressed otherwise";
    const std::vector<uint8_t> pixels = decoded_png(smallest);
    ASSERT_EQ(pixels.size(), 61u * 40u * 3u);
    EXPECT_EQ(decoded_png(fastest), pixels);
    EXPECT_NE(fastest.find("napsheen-preview --spp=1"), std::string::npos);
}

} // namespace
} // namespace preview_test
