// A pixel's camera samples: where each looks, the seed of everything the host
// samples for it, and how their light makes the pixel. The renderer and the
// re-shading (reshade.h) both go through here, so both make the same bits.
#ifndef NAPSHEEN_PREVIEW_CAMERA_SAMPLES_H
#define NAPSHEEN_PREVIEW_CAMERA_SAMPLES_H

#include <cstdint>

#include "image/image.h"
#include "napSheen.h"
#include "render/host_state.h"
#include "stage/scene.h"
#include "util/sampling.h"

namespace preview {

class PixelSamples {
public:
    PixelSamples(int x, int y, int count);

    int count() const { return count_; }
    SampleSeed seed(int sample) const { return {key_, sample, count_}; }
    // The camera ray of sample `sample`, on an image of width x height.
    Ray ray(const Camera& camera, int width, int height, int sample) const;

private:
    int x_, y_, count_;
    uint64_t key_;
    Point2 jitter_;
};

// What a camera ray that missed the cloth sees: the backdrop, shaded by the
// host, or the sky.
Rgb seen_off_cloth(const Scene& scene, const Hit& hit, const Ray& ray, const SampleSeed& seed);

// The cloth at a camera ray's hit, as the library shades it: one shading call.
Rgb shade_cloth(HostState& host, napSheen_fn* shade, const Hit& hit, Vec3 ray_dir, const SampleSeed& seed);

// Writes a pixel from the sum of its samples' light, the sum of those on the
// cloth and their number: the average, and the cloth's coverage as alpha.
void finish_pixel(Image& image, int x, int y, int samples, Rgb sum, Rgb cloth_sum, int on_cloth);

// Writes pixel (x, y) from its samples' light in order: seen(sample,
// on_cloth) gives a sample's light and says whether it fell on the cloth.
template <class Seen>
void shade_pixel(Image& image, int x, int y, int samples, Seen&& seen)
{
    Rgb sum, cloth_sum;
    int on_cloth_count = 0;
    for (int s = 0; s < samples; ++s) {
        bool on_cloth = false;
        const Rgb light = seen(s, on_cloth);
        sum += light;
        if (on_cloth) {
            cloth_sum += light;
            ++on_cloth_count;
        }
    }
    finish_pixel(image, x, y, samples, sum, cloth_sum, on_cloth_count);
}

} // namespace preview

#endif
