#include "render/renderer.h"

#include <algorithm>

#include "render/camera_samples.h"
#include "render/shading_hosts.h"

namespace preview {

namespace {

void render_tile(HostState& host, napSheen_fn* shade, const RenderSettings& settings, int tile, Image& image,
                 const Stopping& stopping)
{
    const Scene& scene = *host.scene;
    const TileRect rect = tile_rect(settings.width, settings.height, tile);
    for (int y = rect.y0; y < rect.y1 && !stopping(); ++y)
        for (int x = rect.x0; x < rect.x1; ++x) {
            const PixelSamples pixel(x, y, settings.samples_per_pixel);
            shade_pixel(image, x, y, pixel.count(), [&](int s, bool& on_cloth) {
                const Ray ray = pixel.ray(scene.camera, settings.width, settings.height, s);
                const Hit hit = intersect(scene, ray);
                on_cloth = hit.surface == Surface::cloth;
                return on_cloth ? shade_cloth(host, shade, hit, ray.dir, pixel.seed(s))
                                : seen_off_cloth(scene, hit, ray, pixel.seed(s));
            });
        }
}

} // namespace

int64_t tile_count(const RenderSettings& settings) { return tile_count(settings.width, settings.height); }

Image render(const Scene& scene, const MaterialInstance& material, const LoadedShader& shader,
             const RenderSettings& settings, Progress& progress, RenderCounts& counts,
             const StopRequested& stop_requested)
{
    Image image(settings.width, settings.height);
    if (settings.cloth_layer)
        image.add_cloth_layer();
    const int tiles = static_cast<int>(tile_count(settings));
    ShadingHosts hosts(scene, material, shader, std::min(settings.threads, tiles));
    const int working = for_each_tile(tiles, settings.threads, stop_requested, [&](int thread, int tile, const Stopping& stopping) {
        render_tile(hosts[thread], hosts.shade(), settings, tile, image, stopping);
        progress.advance(1);
    });
    hosts.add_counts(counts, working);
    return image;
}

} // namespace preview
