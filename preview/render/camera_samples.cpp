#include "render/camera_samples.h"

#include "render/irradiance.h"

namespace preview {

namespace {
uint64_t pixel_key(int x, int y, int pass)
{
    const uint64_t key = mix((static_cast<uint64_t>(y) << 32) | static_cast<uint64_t>(x));
    // A purpose of its own, apart from those the pixel's samples draw with.
    constexpr uint64_t kPassPurpose = uint64_t{0x9a55} << 32;
    return pass == 0 ? key : hash_key(key, kPassPurpose | static_cast<uint64_t>(pass));
}
} // namespace

PixelSamples::PixelSamples(int x, int y, int count, int pass)
    : x_(x), y_(y), count_(count), key_(pixel_key(x, y, pass)),
      jitter_(random_point(key_, 0x9e7u))
{
}

Ray PixelSamples::ray(const Camera& camera, int width, int height, int sample) const
{
    const Point2 in_pixel = lattice_point(sample, count_, jitter_);
    return camera.ray((static_cast<float>(x_) + in_pixel.u) / static_cast<float>(width),
                      (static_cast<float>(y_) + in_pixel.v) / static_cast<float>(height));
}

Rgb seen_off_cloth(const Scene& scene, const Hit& hit, const Ray& ray, const SampleSeed& seed)
{
    if (hit.surface == Surface::backdrop)
        return shade_backdrop(scene, hit, seed);
    return background(scene, ray.dir);
}

Rgb shade_cloth(HostState& host, napSheen_fn* shade, const Hit& hit, Vec3 ray_dir, const SampleSeed& seed)
{
    set_eye_state(host, hit, ray_dir, seed);
    miColor result;
    shade(&result, &host.mi, host.material->record().params());
    ++host.shading_calls;
    return from_mi(result);
}

void finish_pixel(Image& image, int x, int y, int samples, const PixelSum& sum)
{
    const float scale = 1.0f / static_cast<float>(samples);
    image.set(x, y, sum.light * scale, static_cast<float>(sum.on_cloth) * scale);
    if (!image.cloth.empty())
        image.set_cloth(x, y, sum.cloth * scale);
}

} // namespace preview
