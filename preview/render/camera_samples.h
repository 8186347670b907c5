// A pixel's camera samples: where each looks, the seed of everything the host
// samples for it, and how their light makes the pixel. The renderer and the
// re-shading (reshade.h) both go through here, so both make the same bits.
#ifndef NAPSHEEN_PREVIEW_CAMERA_SAMPLES_H
#define NAPSHEEN_PREVIEW_CAMERA_SAMPLES_H

#include <cstdint>

#include "image/image.h"
#include "napSheen.h"
#include "render/host_state.h"
#include "render/sample_sums.h"
#include "stage/scene.h"
#include "util/sampling.h"

namespace preview {

// Pass 0 is the pixel's own lattice; each further pass (sample_sums.h)
// rotates it and seeds its samples anew, from the pass's number.
class PixelSamples {
public:
    PixelSamples(int x, int y, int count, int pass = 0);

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

// Writes a pixel from the sums of its `samples` samples: the average, and
// the cloth's coverage as alpha.
void finish_pixel(Image& image, int x, int y, int samples, const PixelSum& sum);

// Adds a pixel's samples' light to its sums, in sample order: seen(sample,
// on_cloth) gives a sample's light and says whether it fell on the cloth.
template <class Seen>
void shade_pixel(PixelSum& sum, int samples, Seen&& seen)
{
    for (int s = 0; s < samples; ++s) {
        bool on_cloth = false;
        const Rgb light = seen(s, on_cloth);
        sum.light += light;
        if (on_cloth) {
            sum.cloth += light;
            ++sum.on_cloth;
        }
    }
}

} // namespace preview

#endif
