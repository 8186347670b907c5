/*
 * Builds small latitude-longitude environment images in code for the tests and writes them as EXR
 * files. Each texel's radiance is chosen from the direction through the texel's centre, which
 * latlong_direction gives from its (u, v).
 */
#include "test_environment.h"

#include <cmath>

#include "image/image_files.h"
#include "stage/environment.h"

namespace preview_test {

namespace {

constexpr int kWidth = 64, kHeight = 32;
constexpr float kDegrees = 3.14159265f / 180.0f;

} // namespace

preview::Image patch_environment(float azimuth)
{
    // The patch centre's unit direction, 25 degrees above the horizon: azimuth 0 gives (0, sin
    // 25°, cos 25°), and azimuth 90 swings it to x = -cos 25°.
    const preview::Vec3 patch{-std::cos(25.0f * kDegrees) * std::sin(azimuth * kDegrees), std::sin(25.0f * kDegrees),
                              std::cos(25.0f * kDegrees) * std::cos(azimuth * kDegrees)};
    preview::Image image(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const preview::Vec3 dir = preview::latlong_direction(
                {(static_cast<float>(x) + 0.5f) / kWidth, (static_cast<float>(y) + 0.5f) / kHeight});
            preview::Rgb radiance = dir.y > 0.0f ? preview::Rgb{0.05f, 0.07f, 0.1f} : preview::Rgb{0.01f, 0.01f, 0.01f};
            // Directions within 10 degrees of the centre (dot product above cos 10°) take the
            // bright colour, so the patch spans about 20 degrees.
            if (preview::dot(dir, patch) > std::cos(10.0f * kDegrees))
                radiance = {20.0f, 14.0f, 8.0f};
            image.set(x, y, radiance);
        }
    return image;
}

preview::Image uniform_environment(preview::Rgb radiance)
{
    preview::Image image(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            image.set(x, y, radiance);
    return image;
}

void write_environment(const std::string& path, const preview::Image& environment)
{
    preview::write_exr(path, environment);
}

} // namespace preview_test
