/*
 * Checks values given on the command line for probable slips, and counts the NaN pixels of a
 * finished image. likely_mistakes collects every value the options carry from the command line:
 * given field flags, the second values of --connect, both ends of each sweep, and the key and rim
 * colours. Each goes through check_value, which tests for byte-like colours, a negative
 * retro_spread and the declared limits. The NaN functions are separate and take the rendered
 * image.
 */
#include "command_line/likely_mistakes.h"

#include <algorithm>
#include <cmath>

#include "material/declared_limits.h"

namespace preview {

namespace {

// Each channel a whole number, the largest 2 to 255: "255,128,0" was meant as 1,0.5,0.
bool looks_like_bytes(const miColor& c)
{
    const float channels[] = {c.r, c.g, c.b};
    // 255,128,0 passes, since its largest channel is 255 and every channel is whole. 1,0,0 fails
    // because its largest channel is below 2, and 2.5,0,0 fails the whole-number test.
    const float largest = std::max({c.r, c.g, c.b});
    return largest >= 2.0f && largest <= 255.0f &&
           std::all_of(std::begin(channels), std::end(channels), [](float v) { return v == std::floor(v); });
}

std::string bytes_warning(const std::string& where, const miColor& c)
{
    // Only RGB is scaled and alpha is kept: 255,128,0 suggests about 1,0.502,0.
    const miColor fraction{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a};
    return where + " " + format_value(c) + " looks like 0-255 values; colours are linear, 1 is full: " +
           format_value(fraction) + " if that was meant";
}

std::string negative_spread_warning(const std::string& where, float spread)
{
    return where + " " + format_value(spread) +
           " is negative: the retro lobe's exponent 1/retro_spread is then negative, which gives infinite or NaN "
           "pixels";
}

// The warnings for one value the command line gives a field.
void check_value(int field, const FieldValue& value, const std::string& where, std::vector<std::string>& lines)
{
    if (const miColor* c = std::get_if<miColor>(&value)) {
        if (looks_like_bytes(*c))
            lines.push_back(bytes_warning(where, *c));
    } else if (const miScalar* s = std::get_if<miScalar>(&value)) {
        // std::signbit also catches -0.0, which compares equal to 0 and would pass a "< 0" test.
        if (field == napsheen::host::Field::retro_spread && std::signbit(*s)) {
            lines.push_back(negative_spread_warning(where, *s));
            return; // what the declared limit would say, and more
        }
    }
    // This runs for every kind of value, including colours already warned of as bytes, so one
    // value can give two lines.
    if (const std::optional<std::string> problem = declared_limit_problem(field, value))
        lines.push_back(where + " " + *problem + ", which the page and material editors keep to");
}

} // namespace

std::vector<std::string> likely_mistakes(const Options& options)
{
    std::vector<std::string> lines;
    for (int field = 0; field < kFieldCount; ++field)
        if (is_parameter(field) && flag_given(options, field_flag(field)))
            check_value(field, get_field(options.material.values, field), field_flag(field), lines);
    for (const Connection& connection : options.material.connections)
        if (connection.second)
            check_value(connection.field, *connection.second, "--connect", lines);
    for (const Sweep& sweep : options.sweeps) {
        check_value(sweep.field, sweep.from, "--sweep", lines);
        check_value(sweep.field, sweep.to, "--sweep", lines);
    }
    // The light colour has only r, g and b. Alpha is filled with 1, and looks_like_bytes ignores
    // it anyway.
    const std::pair<const char*, const LightPlacement*> lights[] = {{"--key-color", &options.scene.key},
                                                                    {"--rim-color", &options.scene.rim}};
    for (const auto& [flag, light] : lights)
        if (flag_given(options, flag)) {
            const miColor c{light->color.r, light->color.g, light->color.b, 1.0f};
            if (looks_like_bytes(c))
                lines.push_back(bytes_warning(flag, c));
        }
    return lines;
}

int64_t nan_pixels(const Image& image)
{
    int64_t count = 0;
    // Pixels are read as four floats each, RGBA. Only the three colour channels decide; alpha is
    // never tested.
    for (std::size_t i = 0; i < image.pixels.size(); i += 4)
        if (std::isnan(image.pixels[i]) || std::isnan(image.pixels[i + 1]) || std::isnan(image.pixels[i + 2]))
            ++count;
    return count;
}

std::string nan_pixels_warning(const Image& image)
{
    const int64_t count = nan_pixels(image);
    if (count == 0)
        return {};
    // Width is widened to 64 bits before multiplying, so 8192x8192 gives 67108864 without
    // overflowing int.
    const int64_t all = static_cast<int64_t>(image.width) * image.height;
    return std::to_string(count) + " of " + std::to_string(all) +
           " pixels are NaN (magenta in a PNG): the material's values give the shader no number there";
}

} // namespace preview
