// An image of linear RGB texels, as the stage holds an environment or a
// texture.
#ifndef NAPSHEEN_PREVIEW_TEXEL_IMAGE_H
#define NAPSHEEN_PREVIEW_TEXEL_IMAGE_H

#include <vector>

#include "util/rgb.h"

namespace preview {

struct TexelImage {
    int width = 0, height = 0;
    std::vector<Rgb> texels; // rows, the image's top first
};

} // namespace preview

#endif
