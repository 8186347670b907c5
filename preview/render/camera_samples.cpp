#include "render/camera_samples.h"

#include "render/irradiance.h"

namespace preview {

PixelSamples::PixelSamples(int x, int y, int count)
    : x_(x), y_(y), count_(count), key_(mix((static_cast<uint64_t>(y) << 32) | static_cast<uint64_t>(x))),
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

void finish_pixel(Image& image, int x, int y, int samples, Rgb sum, Rgb cloth_sum, int on_cloth)
{
    const float scale = 1.0f / static_cast<float>(samples);
    image.set(x, y, sum * scale, static_cast<float>(on_cloth) * scale);
    if (!image.cloth.empty())
        image.set_cloth(x, y, cloth_sum * scale);
}

} // namespace preview
