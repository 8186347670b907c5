// Renders the scene tile by tile on several threads, the cloth shaded by the
// library. Every pixel's samples depend only on the pixel, so the image is
// the same, bit for bit, whatever the number of threads.
#ifndef NAPSHEEN_PREVIEW_RENDERER_H
#define NAPSHEEN_PREVIEW_RENDERER_H

#include <cstdint>

#include "image/image.h"
#include "render/loaded_shader.h"
#include "render/material_instance.h"
#include "render/tiles.h"
#include "stage/scene.h"
#include "util/progress.h"

namespace preview {

struct RenderSettings {
    int width = 512, height = 512;
    int samples_per_pixel = 8;
    int threads = 1;
    bool cloth_layer = false; // the cloth alone as a layer of the image, for an EXR
};

struct RenderCounts {
    uint64_t shading_calls = 0;
    uint64_t light_samples = 0;
    int threads = 0; // the most threads that rendered a tile in one image
};

// Progress units of one image: its tiles.
int64_t tile_count(const RenderSettings& settings);

// The image's alpha is the cloth's coverage of each pixel, and its cloth
// layer (when asked for) the cloth's samples alone. Tiles are rendered in a
// TileOrder. Advances `progress` by one unit per tile and adds to `counts`.
// A render stopped by `stop_requested` returns with the tiles it did not
// reach left black.
Image render(const Scene& scene, const MaterialInstance& material, const LoadedShader& shader,
             const RenderSettings& settings, Progress& progress, RenderCounts& counts,
             const StopRequested& stop_requested = nullptr);

} // namespace preview

#endif
