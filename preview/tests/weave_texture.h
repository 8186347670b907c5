// A plain weave made by code for the tests and the documentation, so that
// no image from elsewhere is shipped: a colour texture and the normal map of
// its threads, one repeat each.
#ifndef NAPSHEEN_PREVIEW_TESTS_WEAVE_TEXTURE_H
#define NAPSHEEN_PREVIEW_TESTS_WEAVE_TEXTURE_H

#include <string>

#include "image/image.h"
#include "util/rgb.h"

namespace preview_test {

// One repeat of a plain weave, `threads` threads each way (an even number,
// so the over-under pattern repeats seamlessly), `texels` per thread. The
// warp runs up the image (v), the weft across it (u); each thread crosses
// over the next thread of the other kind, then under it.
struct Weave {
    int threads = 8, texels = 16;
    preview::Rgb warp{0.30f, 0.035f, 0.045f}, weft{0.18f, 0.02f, 0.03f}; // linear colours
    float depth = 0.35f; // a thread's height, in thread widths: how strongly the normal map tilts
};

// Linear colour: each thread's colour, darker where it dives under the other.
preview::Image weave_color(const Weave& weave);

// A tangent-space normal map of the threads' rounded surface, as
// normal_map.h reads it: (x, y, z) / 2 + 0.5, +y up the image.
preview::Image weave_normals(const Weave& weave);

// Writes `weave_color` as an sRGB PNG and `weave_normals` as an EXR; throws on failure.
void write_weave(const std::string& color_png, const std::string& normals_exr, const Weave& weave = {});

} // namespace preview_test

#endif
