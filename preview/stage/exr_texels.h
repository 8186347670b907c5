// The colour of an OpenEXR image as linear texels: an environment's, a
// texture's.
#ifndef NAPSHEEN_PREVIEW_EXR_TEXELS_H
#define NAPSHEEN_PREVIEW_EXR_TEXELS_H

#include <string>

#include "stage/texel_image.h"

namespace preview {

// Whether the file starts as an OpenEXR image does.
bool is_exr_file(const std::string& path);

// Its R, G and B channels, or Y alone as grey. Failure "FLAG: PATH ..."
// naming the problem: not OpenEXR, unreadable, larger than most_width x
// most_height, without colour channels, or holding a texel that is not a
// finite number. The file's existence and size are the caller's to check.
TexelImage read_exr_texels(const std::string& flag, const std::string& path, int most_width, int most_height);

} // namespace preview

#endif
