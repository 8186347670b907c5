#include "weave_texture.h"

#include <cmath>

#include "image/image_files.h"

namespace preview_test {

namespace {

constexpr float kPi = 3.14159265f;

// The height of the weave's top surface at a point, in thread widths, and
// which thread is on top there (true: the warp). Position in threads.
struct Surface {
    float height;
    bool warp;
    float shade; // 1 on a thread's crown, falling towards where it dives under
};

Surface surface(float across, float up)
{
    const int column = static_cast<int>(std::floor(across)), row = static_cast<int>(std::floor(up));
    const float x = across - static_cast<float>(column), y = up - static_cast<float>(row); // within the crossing
    const bool warp = ((column + row) & 1) == 0;
    // Across a thread: a rounded section; along it: it rises over the
    // crossing and dives at its ends.
    const float side = warp ? x : y, along = warp ? y : x;
    const float section = std::sqrt(std::fmax(0.0f, 1.0f - (2.0f * side - 1.0f) * (2.0f * side - 1.0f)));
    const float arch = 0.55f + 0.45f * std::sin(kPi * along);
    return {section * arch, warp, 0.45f + 0.55f * section * arch};
}

Surface at_texel(const Weave& weave, int x, int y)
{
    // Texel centres; v (the thread count up the image) grows as the rows go up.
    const float per = static_cast<float>(weave.texels);
    const float side = static_cast<float>(weave.threads * weave.texels);
    return surface((static_cast<float>(x) + 0.5f) / per, (side - static_cast<float>(y) - 0.5f) / per);
}

int texels_a_side(const Weave& weave) { return weave.threads * weave.texels; }

} // namespace

preview::Image weave_color(const Weave& weave)
{
    preview::Image image(texels_a_side(weave), texels_a_side(weave));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const Surface s = at_texel(weave, x, y);
            image.set(x, y, (s.warp ? weave.warp : weave.weft) * s.shade);
        }
    return image;
}

preview::Image weave_normals(const Weave& weave)
{
    const int n = texels_a_side(weave);
    preview::Image image(n, n);
    const auto height = [&](int x, int y) { return at_texel(weave, (x + n) % n, (y + n) % n).height * weave.depth; };
    const float texel = 1.0f / static_cast<float>(weave.texels); // in thread widths
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Slopes by central differences, wrapping: the repeat joins its neighbours.
            const float along_u = (height(x + 1, y) - height(x - 1, y)) / (2.0f * texel);
            const float along_v = (height(x, y - 1) - height(x, y + 1)) / (2.0f * texel); // rows run down
            const float l = std::sqrt(along_u * along_u + along_v * along_v + 1.0f);
            image.set(x, y, {0.5f - 0.5f * along_u / l, 0.5f - 0.5f * along_v / l, 0.5f + 0.5f / l});
        }
    return image;
}

void write_weave(const std::string& color_png, const std::string& normals_exr, const Weave& weave)
{
    preview::write_image(color_png, weave_color(weave));
    preview::write_image(normals_exr, weave_normals(weave));
}

} // namespace preview_test
