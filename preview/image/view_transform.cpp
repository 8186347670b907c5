#include "image/view_transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace preview {

namespace {

constexpr float kFilmicKnee = 0.5f;

// The largest linear value that the sRGB curve still rounds to code 0.
constexpr float kLowestCode = 0.5f / 255.0f / 12.92f;

// The sRGB transfer curve rounded to 8 bits, as written: [0, 1] to a code.
uint8_t srgb_byte_by_formula(float v)
{
    const float encoded = v <= 0.0031308f ? 12.92f * v : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
    return static_cast<uint8_t>(std::lround(encoded * 255.0f));
}

// Where each 8-bit code starts: the smallest float in [0, 1] that the formula
// gives that code, found by halving over the floats' bit patterns (which
// order as the values do). Three pow calls a pixel were half of a page
// image's encoding time; a search of this table gives the same codes.
class SrgbCodeStarts {
public:
    SrgbCodeStarts()
    {
        for (int code = 1; code <= 255; ++code) {
            uint32_t below = 0, at = bits_of(1.0f); // formula(below) < code <= formula(at)
            while (at - below > 1) {
                const uint32_t middle = below + (at - below) / 2;
                (srgb_byte_by_formula(float_of(middle)) >= code ? at : below) = middle;
            }
            starts_[static_cast<std::size_t>(code - 1)] = float_of(at);
        }
    }
    const float* begin() const { return starts_.data(); }
    const float* end() const { return starts_.data() + starts_.size(); }

private:
    static uint32_t bits_of(float f)
    {
        uint32_t u = 0;
        std::memcpy(&u, &f, sizeof u);
        return u;
    }
    static float float_of(uint32_t u)
    {
        float f = 0.0f;
        std::memcpy(&f, &u, sizeof f);
        return f;
    }
    std::array<float, 255> starts_{}; // starts_[code - 1]
};

std::array<uint8_t, 3> bytes(Rgb display_linear)
{
    return {srgb_byte(display_linear.r), srgb_byte(display_linear.g), srgb_byte(display_linear.b)};
}

template <class Curve>
Rgb each_channel(Rgb c, Curve curve)
{
    return {curve(c.r), curve(c.g), curve(c.b)};
}

std::array<uint8_t, 3> clipping_pixel(Rgb linear)
{
    if (linear.r > 1.0f || linear.g > 1.0f || linear.b > 1.0f)
        return {255, 0, 0};
    if (linear.r < kLowestCode && linear.g < kLowestCode && linear.b < kLowestCode)
        return {0, 0, 255};
    const Rgb shown = each_channel(linear, standard_curve);
    const uint8_t grey = srgb_byte(0.2126f * shown.r + 0.7152f * shown.g + 0.0722f * shown.b);
    return {grey, grey, grey};
}

} // namespace

float standard_curve(float linear) { return linear > 0.0f ? std::fmin(linear, 1.0f) : 0.0f; }

float filmic_curve(float linear)
{
    if (!(linear > 0.0f))
        return 0.0f;
    if (linear <= kFilmicKnee)
        return linear;
    // 0.5 + 0.5 s / (1 + s), written so that an infinite value gives 1.
    const float s = (linear - kFilmicKnee) / (1.0f - kFilmicKnee);
    return 1.0f - (1.0f - kFilmicKnee) / (1.0f + s);
}

uint8_t srgb_byte(float display_linear)
{
    static const SrgbCodeStarts starts;
    const float v = std::fmin(std::fmax(display_linear, 0.0f), 1.0f); // NaN to 0
    return static_cast<uint8_t>(std::upper_bound(starts.begin(), starts.end(), v) - starts.begin());
}

std::array<uint8_t, 3> display_pixel(Rgb linear, const Display& display)
{
    if (std::isnan(linear.r) || std::isnan(linear.g) || std::isnan(linear.b))
        return {255, 0, 255};
    const Rgb exposed = linear * std::exp2(display.exposure);
    switch (display.view) {
    case View::standard:
        return bytes(each_channel(exposed, standard_curve));
    case View::clipping:
        return clipping_pixel(exposed);
    case View::filmic:
    default:
        return bytes(each_channel(exposed, filmic_curve));
    }
}

} // namespace preview
