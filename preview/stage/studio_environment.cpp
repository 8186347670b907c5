#include "stage/studio_environment.h"

#include <algorithm>
#include <cmath>

namespace preview {

namespace {

constexpr int kWidth = 256, kHeight = 128;
constexpr float kDegrees = kPi / 180.0f;

// A rectangular soft box seen from the stage: a panel facing the cloth,
// `half_width` and `half_height` of it at unit distance, its edges blurred
// over `softness` (at the same distance).
struct SoftBox {
    float azimuth = 0.0f, elevation = 0.0f; // degrees; azimuth from the camera's direction, positive to its left
    float half_width = 0.0f, half_height = 0.0f;
    float softness = 0.0f;
    Rgb radiance;
};

constexpr SoftBox kBoxes[] = {
    {10.0f, 62.0f, 0.55f, 0.35f, 0.12f, {1.2f, 1.16f, 1.1f}},  // above and in front
    {100.0f, 12.0f, 0.1f, 0.6f, 0.05f, {8.0f, 8.0f, 8.3f}},    // left strip
    {-100.0f, 18.0f, 0.1f, 0.6f, 0.05f, {6.0f, 6.3f, 7.0f}},   // right strip
};

Vec3 stage_direction(float azimuth_degrees, float elevation_degrees)
{
    const float a = azimuth_degrees * kDegrees, e = elevation_degrees * kDegrees;
    return {-std::cos(e) * std::sin(a), std::sin(e), std::cos(e) * std::cos(a)};
}

float smooth_edge(float distance_past_half, float softness)
{
    const float t = std::clamp(0.5f - distance_past_half / softness, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

Rgb box_light(const SoftBox& box, Vec3 dir)
{
    const Vec3 axis = stage_direction(box.azimuth, box.elevation);
    const float facing = dot(dir, axis);
    if (facing <= 0.0f)
        return {};
    const Vec3 across = normalized(cross(Vec3{0.0f, 1.0f, 0.0f}, axis));
    const Vec3 up = cross(axis, across);
    // Where the direction crosses the panel's plane at unit distance.
    const float x = std::fabs(dot(dir, across) / facing) / box.half_width;
    const float y = std::fabs(dot(dir, up) / facing) / box.half_height;
    return box.radiance * (smooth_edge(x - 1.0f, box.softness / box.half_width) *
                           smooth_edge(y - 1.0f, box.softness / box.half_height));
}

Rgb gradient(Vec3 dir)
{
    const Rgb below{0.012f, 0.012f, 0.013f}, horizon{0.02f, 0.021f, 0.024f}, zenith{0.06f, 0.065f, 0.075f};
    return dir.y < 0.0f ? lerp(horizon, below, std::fmin(1.0f, -dir.y * 4.0f)) : lerp(horizon, zenith, dir.y);
}

} // namespace

EnvironmentImage studio_environment()
{
    EnvironmentImage image{kWidth, kHeight, std::vector<Rgb>(static_cast<std::size_t>(kWidth) * kHeight)};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Vec3 dir = latlong_direction({(static_cast<float>(x) + 0.5f) / kWidth,
                                                (static_cast<float>(y) + 0.5f) / kHeight});
            Rgb radiance = gradient(dir);
            for (const SoftBox& box : kBoxes)
                radiance += box_light(box, dir);
            image.texels[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)] = radiance;
        }
    return image;
}

} // namespace preview
