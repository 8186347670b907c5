/*
 * Holds a latitude-longitude radiance image with negative channels cleared, plus a Distribution2D
 * weighted by each texel's luminance times the sine of its row. Lookups undo the image's turn on a
 * stage direction (into_image) before mapping it to an image position, and sample maps an image
 * position back to a direction and applies the turn. radiance reads the nearest texel, background
 * blends four, and sample turns the image-area density into one per steradian. scaled and blurred
 * build new images for an Environment to hold.
 */
#include "stage/environment.h"

#include <algorithm>
#include <cmath>

namespace preview {

namespace {
constexpr float kDegrees = kPi / 180.0f;
} // namespace

Vec3 latlong_direction(Point2 at)
{
    // Example: u = 0.5 and v = 0.5 give azimuth pi and polar pi / 2, so (0, 0, -1), straight ahead
    // of the camera; v = 0 gives +y whatever u is.
    const float azimuth = 2.0f * kPi * at.u, polar = kPi * at.v;
    const float s = std::sin(polar);
    return {-s * std::sin(azimuth), std::cos(polar), s * std::cos(azimuth)};
}

Point2 latlong_position(Vec3 dir)
{
    // Clamped so a direction whose y rounds just past 1 does not make acos return NaN.
    const float polar = std::acos(std::clamp(dir.y, -1.0f, 1.0f));
    // atan2(-x, z) undoes latlong_direction's x = -s sin, z = s cos; its negative half is shifted
    // up so u stays in [0, 1).
    float azimuth = std::atan2(-dir.x, dir.z);
    if (azimuth < 0.0f)
        azimuth += 2.0f * kPi;
    return {azimuth / (2.0f * kPi), polar / kPi};
}

namespace {

// The Rec. 709 luminance weights.
float luminance(Rgb c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

EnvironmentImage without_negatives(EnvironmentImage image)
{
    for (Rgb& t : image.texels)
        t = {std::fmax(t.r, 0.0f), std::fmax(t.g, 0.0f), std::fmax(t.b, 0.0f)};
    return image;
}

// Each texel's share of the light: its luminance times the solid angle of its row.
std::vector<float> light_weights(const EnvironmentImage& image)
{
    std::vector<float> weights(image.texels.size());
    for (int y = 0; y < image.height; ++y) {
        // The sine of the polar angle at the row's centre; rows near the poles cover less solid
        // angle. Example: with height 4, row 0 gets about 0.38 and row 1 about 0.92.
        const float row_sine = std::sin(kPi * (static_cast<float>(y) + 0.5f) / static_cast<float>(image.height));
        for (int x = 0; x < image.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                                  static_cast<std::size_t>(x);
            weights[i] = luminance(image.texels[i]) * row_sine;
        }
    }
    return weights;
}

} // namespace

// distribution_ reads image_, so it works only because image_ is declared, and therefore built,
// before distribution_.
Environment::Environment(EnvironmentImage image, float turn_degrees)
    : image_(without_negatives(std::move(image))), distribution_(light_weights(image_), image_.width, image_.height),
      turn_cosine_(std::cos(turn_degrees * kDegrees)), turn_sine_(std::sin(turn_degrees * kDegrees))
{
}

namespace {

// `dir` turned around the vertical axis by the angle of this cosine and
// sine, to the left as seen from the camera (from +z towards -x).
Vec3 turned(Vec3 dir, float cosine, float sine)
{
    return {dir.x * cosine - dir.z * sine, dir.y, dir.z * cosine + dir.x * sine};
}

} // namespace

// The opposite turn to the one sample applies, so looking up a sampled direction lands back in the
// texel it came from.
Vec3 Environment::into_image(Vec3 dir) const { return turned(dir, turn_cosine_, -turn_sine_); }

Rgb Environment::texel(int x, int y) const
{
    // The double modulo wraps negative columns too: x = -1 with width 8 gives 7.
    x = ((x % image_.width) + image_.width) % image_.width; // around the vertical axis
    // Rows are clamped, not wrapped, since past the zenith or nadir is not the image's other edge.
    y = std::clamp(y, 0, image_.height - 1);
    return image_.texels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image_.width) +
                         static_cast<std::size_t>(x)];
}

Rgb Environment::radiance(Vec3 dir) const
{
    const Point2 at = latlong_position(into_image(dir));
    return texel(static_cast<int>(at.u * static_cast<float>(image_.width)),
                 static_cast<int>(at.v * static_cast<float>(image_.height)));
}

Rgb Environment::background(Vec3 dir) const
{
    const Point2 at = latlong_position(into_image(dir));
    // The half-texel shift puts texel centres at whole numbers. Example: u * width = 3.75 gives x
    // = 3.25, a quarter of the way from texel 3 to texel 4.
    const float x = at.u * static_cast<float>(image_.width) - 0.5f;
    const float y = at.v * static_cast<float>(image_.height) - 0.5f;
    const float x0 = std::floor(x), y0 = std::floor(y);
    const float fx = x - x0, fy = y - y0;
    const int ix = static_cast<int>(x0), iy = static_cast<int>(y0);
    return lerp(lerp(texel(ix, iy), texel(ix + 1, iy), fx), lerp(texel(ix, iy + 1), texel(ix + 1, iy + 1), fx), fy);
}

Environment::Sample Environment::sample(Point2 uniform) const
{
    const Distribution2D::Sample s = distribution_.sample(uniform);
    // Applies the image's turn, the reverse of into_image.
    const Vec3 dir = turned(latlong_direction(s.at), turn_cosine_, turn_sine_);
    // From density over the image to density over the sphere: a texel row at
    // polar angle theta covers 2 pi^2 sin(theta) steradians per unit of image area.
    const float sine = std::sin(kPi * s.at.v);
    // The sine is 0 only at the very top row's edge, where the density is set to 0 instead of
    // dividing by it.
    const float density = sine > 0.0f ? s.density / (2.0f * kPi * kPi * sine) : 0.0f;
    // The cell's own texel, the one radiance finds for this direction.
    return {dir, image_.texels[s.cell], density};
}

EnvironmentImage scaled(EnvironmentImage image, float scale)
{
    for (Rgb& t : image.texels)
        t = t * scale;
    return image;
}

EnvironmentImage blurred(const EnvironmentImage& image)
{
    constexpr int kBlocksAround = 8;
    // The width over 8 gives about eight blocks around, used square for rows too. Example:
    // 2048x1024 becomes 8x4; a width below 16 gives blocks of 1.
    const int block = std::max(1, image.width / kBlocksAround);
    EnvironmentImage small;
    small.width = std::max(1, image.width / block);
    small.height = std::max(1, image.height / block);
    small.texels.assign(static_cast<std::size_t>(small.width) * static_cast<std::size_t>(small.height), Rgb{});
    std::vector<int> counts(small.texels.size(), 0);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // Texels past the last whole block join it: width 17 gives block 2 and 8 columns, so
            // column 16 goes into block 7.
            const std::size_t to = static_cast<std::size_t>(std::min(y / block, small.height - 1)) *
                                       static_cast<std::size_t>(small.width) +
                                   static_cast<std::size_t>(std::min(x / block, small.width - 1));
            small.texels[to] += image.texels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                                              static_cast<std::size_t>(x)];
            ++counts[to];
        }
    for (std::size_t i = 0; i < small.texels.size(); ++i)
        small.texels[i] = small.texels[i] * (1.0f / static_cast<float>(counts[i]));
    return small;
}

} // namespace preview
