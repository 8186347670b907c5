#include "stage/texture.h"

#include <cmath>

namespace preview {

namespace {

// The texel column (or row) at or before a position in texels, wrapped into
// [0, size), and how far past its centre the position lies, in [0, 1).
struct Between {
    int first, second;
    float t;
};

Between between(double position, int size)
{
    const double below = std::floor(position);
    double wrapped = std::fmod(below, static_cast<double>(size));
    if (wrapped < 0.0)
        wrapped += size;
    const int first = static_cast<int>(wrapped) % size; // fmod of a value just below 0 can round to size
    return {first, (first + 1) % size, static_cast<float>(position - below)};
}

// a + (b - a) t: exactly a when b equals a.
Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

} // namespace

Rgb texture_lookup(const TexelImage& image, Point2 uv)
{
    if (!std::isfinite(uv.u) || !std::isfinite(uv.v))
        return image.texels[static_cast<std::size_t>(image.height - 1) * static_cast<std::size_t>(image.width)];
    // Texel centres at half-integers; v runs up while the rows run down.
    const Between x = between(static_cast<double>(uv.u) * image.width - 0.5, image.width);
    const Between y = between((1.0 - static_cast<double>(uv.v)) * image.height - 0.5, image.height);
    const auto texel = [&image](int column, int row) {
        return image.texels[static_cast<std::size_t>(row) * static_cast<std::size_t>(image.width) +
                            static_cast<std::size_t>(column)];
    };
    const Rgb upper = mix(texel(x.first, y.first), texel(x.second, y.first), x.t);
    const Rgb lower = mix(texel(x.first, y.second), texel(x.second, y.second), x.t);
    return mix(upper, lower, y.t);
}

} // namespace preview
