// Renders the scene tile by tile on several threads, the cloth shaded by the
// library. Every pixel's samples depend only on the pixel, so the image is
// the same, bit for bit, whatever the number of threads.
#ifndef NAPSHEEN_PREVIEW_RENDERER_H
#define NAPSHEEN_PREVIEW_RENDERER_H

#include <cstdint>
#include <functional>

#include "image/image.h"
#include "render/host_state.h"
#include "render/loaded_shader.h"
#include "render/material_instance.h"
#include "render/sample_sums.h"
#include "render/tiles.h"
#include "stage/scene.h"
#include "util/progress.h"

namespace preview {

struct RenderSettings {
    int width = 512, height = 512;
    int samples_per_pixel = 8;
    int threads = 1;
    bool cloth_layer = false; // the cloth alone as a layer of the image, for an EXR
    int passes = 1;           // of samples_per_pixel samples each (sample_sums.h)
};

struct RenderCounts {
    uint64_t shading_calls = 0;
    uint64_t light_samples = 0;
    int threads = 0; // the most threads that rendered a tile in one image
};

// Progress units of one image: its tiles, once a pass.
int64_t tile_count(const RenderSettings& settings);

// The image's alpha is the cloth's coverage of each pixel, and its cloth
// layer (when asked for) the cloth's samples alone. Tiles are rendered in a
// TileOrder. Advances `progress` by one unit per tile and adds to `counts`.
// A render stopped by `stop_requested` returns with the tiles it did not
// reach left black.
Image render(const Scene& scene, const MaterialInstance& material, const LoadedShader& shader,
             const RenderSettings& settings, Progress& progress, RenderCounts& counts,
             const StopRequested& stop_requested = nullptr);

// Adds a pass to `sums`, tile by tile on up to `threads` threads:
// work(host, shade, tile, stopping) adds a tile's pixels with its thread's
// host. True when every tile was done, and the sums then count the pass; a
// stop leaves them part-added, fit only to be dropped.
bool shade_pass(const Scene& scene, const MaterialInstance& material, const LoadedShader& shader, int threads,
                SampleSums& sums, RenderCounts& counts, const StopRequested& stop_requested,
                const std::function<void(HostState& host, napSheen_fn* shade, int tile, const Stopping& stopping)>& work);

// Adds the next pass (sums.passes()) of every pixel to `sums`, whose size
// and samples per pixel are the image's. Advances `progress` by one unit per
// tile. True when the pass is whole; a pass stopped by `stop_requested`
// leaves the sums part-added, fit only to be dropped.
bool render_pass(const Scene& scene, const MaterialInstance& material, const LoadedShader& shader, int threads,
                 SampleSums& sums, Progress& progress, RenderCounts& counts,
                 const StopRequested& stop_requested = nullptr);

} // namespace preview

#endif
