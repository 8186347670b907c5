// An image laid on a surface by its texture coordinates: (0, 0) the image's
// bottom left corner, (1, 1) its top right, repeating beyond [0, 1] either
// way, as a tiled texture does. A lookup blends the four texels around the
// point (bilinear), each texel's value at its centre; across the image's
// edges it blends with the texels of the opposite edge, so repeats join
// without a seam.
#ifndef NAPSHEEN_PREVIEW_TEXTURE_H
#define NAPSHEEN_PREVIEW_TEXTURE_H

#include <string>

#include "stage/texel_image.h"
#include "util/rgb.h"
#include "util/sampling.h"

namespace preview {

struct Texture {
    std::string path; // the file it was read from, for the text an image embeds
    TexelImage image; // linear values
};

// The image's value at `uv`. A point that is not finite reads the bottom
// left texel. Where the four texels are equal the value is theirs, bit for
// bit.
Rgb texture_lookup(const TexelImage& image, Point2 uv);

} // namespace preview

#endif
