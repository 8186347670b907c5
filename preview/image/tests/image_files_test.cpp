// The view transforms, and images encoded in memory as the files are
// written: the same bytes, the text they embed read back.
#include <gtest/gtest.h>

#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "image/encoded_image.h"
#include "image/image_files.h"
#include "image/view_transform.h"

namespace preview_test {
namespace {

using Pixel = std::array<uint8_t, 3>;

TEST(ViewTransform, FilmicKeepsMidtonesAndRollsOffHighlightsSmoothly)
{
    for (const float x : {0.0f, 0.1f, 0.18f, 0.5f})
        EXPECT_EQ(preview::filmic_curve(x), x);
    EXPECT_EQ(preview::filmic_curve(-1.0f), 0.0f);
    EXPECT_EQ(preview::filmic_curve(std::numeric_limits<float>::infinity()), 1.0f);
    float last = preview::filmic_curve(0.5f);
    for (int step = 51; step < 10000; ++step) {
        const float x = 0.01f * static_cast<float>(step);
        const float mapped = preview::filmic_curve(x);
        EXPECT_GT(mapped, last) << x; // every highlight keeps its own level
        EXPECT_LT(mapped, 1.0f) << x;
        last = mapped;
    }
    // No kink at the knee: the shoulder starts with slope 1.
    EXPECT_NEAR((preview::filmic_curve(0.5001f) - 0.5f) / 0.0001f, 1.0f, 0.01f);
    // The top 8-bit code only at about 57: nearly 6 stops above standard's white.
    EXPECT_LT(preview::srgb_byte(preview::filmic_curve(56.0f)), 255);
    EXPECT_EQ(preview::srgb_byte(preview::filmic_curve(59.0f)), 255);
}

// The 8-bit sRGB codes are the transfer curve's as written, for every float
// near each code's start and a million spread over [0, 1], and outside it.
TEST(ViewTransform, SrgbCodesAreTheTransferCurvesRounded)
{
    const auto by_formula = [](float v) {
        v = std::fmin(std::fmax(v, 0.0f), 1.0f);
        const float encoded = v <= 0.0031308f ? 12.92f * v : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
        return static_cast<uint8_t>(std::lround(encoded * 255.0f));
    };
    const auto check_around = [&](float centre, int ulps) {
        float below = centre, above = centre;
        for (int step = 0; step < ulps; ++step) {
            ASSERT_EQ(preview::srgb_byte(below), by_formula(below)) << below;
            ASSERT_EQ(preview::srgb_byte(above), by_formula(above)) << above;
            below = std::nextafter(below, -1.0f);
            above = std::nextafter(above, 2.0f);
        }
    };
    for (int code = 0; code <= 255; ++code) { // where the code starts, by the inverse curve
        const double encoded = (code - 0.5) / 255.0;
        const double start = encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
        check_around(static_cast<float>(std::max(start, 0.0)), 2048);
    }
    for (int step = 0; step <= 1000000; ++step)
        ASSERT_EQ(preview::srgb_byte(1e-6f * static_cast<float>(step)), by_formula(1e-6f * static_cast<float>(step)));
    for (const float outside : {-0.0f, -1.0f, 1.0f, 1.5f, std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min()})
        EXPECT_EQ(preview::srgb_byte(outside), by_formula(outside)) << outside;
    EXPECT_EQ(preview::srgb_byte(std::numeric_limits<float>::quiet_NaN()), 0);
}

struct Shown {
    const char* what;
    preview::Rgb linear;
    preview::Display display;
    Pixel expected;
};

void PrintTo(const Shown& row, std::ostream* out) { *out << row.what; }

class Views : public ::testing::TestWithParam<Shown> {};

TEST_P(Views, ShowLightAsNamed)
{
    EXPECT_EQ(preview::display_pixel(GetParam().linear, GetParam().display), GetParam().expected);
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
using preview::View;

INSTANTIATE_TEST_SUITE_P(
    Display, Views,
    ::testing::Values(
        // Below the filmic knee both views are the sRGB curve: 0.5 is code 188, 0.25 code 137.
        Shown{"standard_midtone", {0.5f, 0.25f, 0.0f}, {0.0f, View::standard}, {188, 137, 0}},
        Shown{"filmic_midtone", {0.5f, 0.25f, 0.0f}, {0.0f, View::filmic}, {188, 137, 0}},
        // Above 1 standard clips and filmic keeps the levels apart.
        Shown{"standard_clips", {1.5f, 3.0f, 1.0f}, {0.0f, View::standard}, {255, 255, 255}},
        Shown{"filmic_keeps_highlights", {1.5f, 3.0f, 1.0f}, {0.0f, View::filmic}, {235, 245, 225}},
        // Each stop doubles the light: 0.125 up 2 stops is 0.5, 1 down 1 stop is 0.5.
        Shown{"exposure_up", {0.125f, 0.125f, 0.125f}, {2.0f, View::standard}, {188, 188, 188}},
        Shown{"exposure_down", {1.0f, 2.0f, 0.5f}, {-1.0f, View::filmic}, {188, 225, 137}},
        // Clipping: red where a channel passes 1, blue where all show black,
        // the standard view's brightness elsewhere.
        Shown{"clipping_over", {0.1f, 1.01f, 0.1f}, {0.0f, View::clipping}, {255, 0, 0}},
        Shown{"clipping_over_after_exposure", {0.6f, 0.1f, 0.1f}, {1.0f, View::clipping}, {255, 0, 0}},
        Shown{"clipping_under", {1e-5f, 0.0f, 1e-4f}, {0.0f, View::clipping}, {0, 0, 255}},
        Shown{"clipping_grey", {0.5f, 0.5f, 0.5f}, {0.0f, View::clipping}, {188, 188, 188}},
        Shown{"clipping_at_white", {1.0f, 1.0f, 1.0f}, {0.0f, View::clipping}, {255, 255, 255}},
        // NaN shows magenta in every view.
        Shown{"nan_standard", {kNaN, 0.0f, 0.0f}, {0.0f, View::standard}, {255, 0, 255}},
        Shown{"nan_filmic", {0.0f, kNaN, 0.0f}, {0.0f, View::filmic}, {255, 0, 255}},
        Shown{"nan_clipping", {0.0f, 0.0f, kNaN}, {0.0f, View::clipping}, {255, 0, 255}}),
    [](const auto& row) { return std::string(row.param.what); });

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
        preview::encoded_image(image, preview::ImageFormat::png, text, preview::kChartDisplay, preview::PngCompression::fastest);
    EXPECT_NE(fastest, smallest) << "compressed otherwise";
    const std::vector<uint8_t> pixels = decoded_png(smallest);
    ASSERT_EQ(pixels.size(), 61u * 40u * 3u);
    EXPECT_EQ(decoded_png(fastest), pixels);
    EXPECT_NE(fastest.find("napsheen-preview --spp=1"), std::string::npos);
}

} // namespace
} // namespace preview_test
