#include "render/irradiance.h"

#include "render/light_sampling.h"
#include "util/sampling.h"

namespace preview {

Rgb gather_irradiance(const Scene& scene, Vec3 point, Vec3 normal, Vec3 lift, const SampleSeed& seed,
                      int directions)
{
    if (directions <= 0)
        return {};
    const Frame frame = frame_around(normal);
    const Vec3 origin = lifted(point, lift);
    Rgb sum;
    for (int i = 0; i < directions; ++i) {
        const Vec3 dir = frame.to_world(cosine_hemisphere(seed.point(0x1dd1a0u, i, directions)));
        if (dot(dir, lift) <= 0.0f)
            continue; // through the surface itself
        const Hit hit = intersect(scene, {origin, dir});
        if (hit.surface == Surface::backdrop)
            sum += scene.backdrop_albedo * one_light_sample(scene, hit.point, hit.normal, seed, i, directions);
    }
    return sum * (1.0f / static_cast<float>(directions));
}

Rgb shade_backdrop(const Scene& scene, const Hit& hit, const SampleSeed& seed)
{
    // One sample of each light and one bounce direction per camera sample:
    // the backdrop is smooth, and the pixel's camera samples average them.
    return scene.backdrop_albedo * (direct_light(scene, hit.point, hit.normal, hit.geometric, seed, 1) +
                                    gather_irradiance(scene, hit.point, hit.normal, hit.geometric, seed, 1));
}

} // namespace preview
