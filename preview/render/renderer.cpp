/*
 * Renders an image pass by pass: render repeats render_pass, which gives shade_pass a work
 * function that renders one tile and advances the progress. shade_pass makes one shading host per
 * thread and runs the work over every tile. It then adds the hosts' counts, and counts the pass in
 * the sums only when no tile was stopped. render_tile casts each sample's ray and lets shade_pixel
 * add it: a cloth hit is shaded through the library, any other hit takes its light from the scene.
 */
#include "render/renderer.h"

#include <algorithm>

#include "render/camera_samples.h"
#include "render/shading_hosts.h"

namespace preview {

namespace {

void render_tile(HostState& host, napSheen_fn* shade, SampleSums& sums, int tile, const Stopping& stopping)
{
    const Scene& scene = *host.scene;
    const int width = sums.width(), height = sums.height();
    const TileRect rect = tile_rect(width, height, tile);
    // The stop is checked once per row, so a stopped tile can be left part-added.
    for (int y = rect.y0; y < rect.y1 && !stopping(); ++y)
        for (int x = rect.x0; x < rect.x1; ++x) {
            // The pass index is passed in so that each pass draws other samples for the same
            // pixel.
            const PixelSamples pixel(x, y, sums.samples_per_pixel(), sums.passes());
            shade_pixel(sums.at(x, y), pixel.count(), [&](int s, bool& on_cloth) {
                const Ray ray = pixel.ray(scene.camera, width, height, s);
                const Hit hit = intersect(scene, ray);
                on_cloth = hit.surface == Surface::cloth;
                // on_cloth is set for shade_pixel before the sample's light is returned.
                return on_cloth ? shade_cloth(host, shade, hit, ray.dir, pixel.seed(s))
                                : seen_off_cloth(scene, hit, ray, pixel.seed(s));
            });
        }
}

} // namespace

int64_t tile_count(const RenderSettings& settings)
{
    // For example, an image of 64 tiles rendered in 3 passes gives 192 progress units. A pass
    // count below 1 counts as one.
    return tile_count(settings.width, settings.height) * std::max(1, settings.passes);
}

bool shade_pass(const Scene& scene, const MaterialInstance& material, const LoadedShader& shader, int threads,
                SampleSums& sums, RenderCounts& counts, const StopRequested& stop_requested,
                const std::function<void(HostState& host, napSheen_fn* shade, int tile, const Stopping& stopping)>& work)
{
    const int tiles = static_cast<int>(tile_count(sums.width(), sums.height()));
    // No more hosts than tiles, since extra threads would find no tile.
    ShadingHosts hosts(scene, material, shader, std::min(threads, tiles));
    int working = 0;
    const bool whole = each_tile_unstopped(tiles, threads, stop_requested, [&](int thread, int tile, const Stopping& stopping) {
        work(hosts[thread], hosts.shade(), tile, stopping);
    }, working);
    // The counts of the tiles that ran are added even when the pass was stopped.
    hosts.add_counts(counts, working);
    if (!whole)
        return false;
    // Only a whole pass raises sums.passes().
    sums.pass_done();
    return true;
}

bool render_pass(const Scene& scene, const MaterialInstance& material, const LoadedShader& shader, int threads,
                 SampleSums& sums, Progress& progress, RenderCounts& counts, const StopRequested& stop_requested)
{
    return shade_pass(scene, material, shader, threads, sums, counts, stop_requested,
                      [&](HostState& host, napSheen_fn* shade, int tile, const Stopping& stopping) {
                          render_tile(host, shade, sums, tile, stopping);
                          progress.advance(1);
                      });
}

Image render(const Scene& scene, const MaterialInstance& material, const LoadedShader& shader,
             const RenderSettings& settings, Progress& progress, RenderCounts& counts,
             const StopRequested& stop_requested)
{
    SampleSums sums(settings.width, settings.height, settings.samples_per_pixel);
    // The loop ends at the first stopped pass, and the image is made from the sums as they stand.
    for (int pass = 0; pass < settings.passes; ++pass)
        if (!render_pass(scene, material, shader, settings.threads, sums, progress, counts, stop_requested))
            break;
    return sums.image(settings.cloth_layer);
}

} // namespace preview
