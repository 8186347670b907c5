/*
 * Copies one Image into another and fills rectangles, each clipped to the target so that
 * coordinates off the image are simply skipped. paste moves whole clipped row runs with memcpy,
 * both RGBA and, when both images have one, the cloth layer.
 */
#include "image/image.h"

#include <algorithm>
#include <cstring>

namespace preview {

void paste(Image& target, const Image& source, int x, int y)
{
    for (int row = 0; row < source.height; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= target.height)
            continue;
        // The visible source columns: with x = -3, source width 10 and target width 5, first is 3
        // and last is min(10, 8) = 8, so five columns land at target columns 0 to 4.
        const int first = std::max(0, -x), last = std::min(source.width, target.width - x);
        if (first >= last)
            continue;
        std::memcpy(target.at(x + first, ty), source.at(first, row),
                    static_cast<std::size_t>(last - first) * 4 * sizeof(float));
        // Only when both images have a cloth layer; otherwise the target's layer is left as it
        // was.
        if (!target.cloth.empty() && !source.cloth.empty())
            std::memcpy(target.cloth_at(x + first, ty), source.cloth_at(first, row),
                        static_cast<std::size_t>(last - first) * 3 * sizeof(float));
    }
}

void fill_rect(Image& image, int x, int y, int width, int height, Rgb color, float alpha)
{
    for (int ty = std::max(0, y); ty < std::min(image.height, y + height); ++ty)
        for (int tx = std::max(0, x); tx < std::min(image.width, x + width); ++tx)
            image.set(tx, ty, color, alpha);
}

} // namespace preview
