/*
 * Implements the curve its header describes: tone_map rolls each channel off above 0.8, srgb_byte
 * applies the sRGB transfer curve with a pow call for each value, and display_pixel chains the two
 * on each channel once the NaN check has passed.
 */
#include "image/tone_map.h"

#include <cmath>

namespace preview {

namespace {
constexpr float kShoulderStart = 0.8f;
constexpr float kShoulderRange = 1.0f - kShoulderStart;
} // namespace

float tone_map(float linear)
{
    // Written as !(x > 0) so that a NaN also gives 0.
    if (!(linear > 0.0f))
        return 0.0f;
    if (linear <= kShoulderStart)
        return linear;
    // For example, 2.0 gives 0.8 + 0.2 * (1 - exp(-6)), about 0.9995, so it is still just below 1.
    return kShoulderStart + kShoulderRange * (1.0f - std::exp(-(linear - kShoulderStart) / kShoulderRange));
}

uint8_t srgb_byte(float display_linear)
{
    const float v = std::fmin(std::fmax(display_linear, 0.0f), 1.0f);
    const float encoded = v <= 0.0031308f ? 12.92f * v : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
    return static_cast<uint8_t>(std::lround(encoded * 255.0f));
}

std::array<uint8_t, 3> display_pixel(Rgb linear)
{
    if (std::isnan(linear.r) || std::isnan(linear.g) || std::isnan(linear.b))
        return {255, 0, 255};
    return {srgb_byte(tone_map(linear.r)), srgb_byte(tone_map(linear.g)), srgb_byte(tone_map(linear.b))};
}

} // namespace preview
