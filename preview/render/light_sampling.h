// One illumination sample of a scene light at a surface point.
#ifndef NAPSHEEN_PREVIEW_LIGHT_SAMPLING_H
#define NAPSHEEN_PREVIEW_LIGHT_SAMPLING_H

#include "stage/scene.h"
#include "util/rgb.h"
#include "util/sampling.h"

namespace preview {

struct LightSample {
    Vec3 dir;       // unit direction from the point towards the light
    float distance = 0.0f; // to the sampled point of the light; infinite for distant and environment
    Rgb color;      // light arriving at the point, before the surface's cosine
};

// The sample at `where`: a position on a rect light, a direction of the
// environment (chosen by the image's light, or evenly over the hemisphere
// around `normal` for a uniform one); point and distant lights ignore it.
// An environment sample carries its radiance over pi times its density, so
// that the average of colour times cosine is the irradiance over pi.
LightSample sample_light(const Light& light, Vec3 point, Vec3 normal, Point2 where);

// Light arriving at a surface from every scene light, shadows included,
// `samples` per light, times the cosine: a Lambertian surface reflects its
// albedo times this. `lift` is the side of the surface rays leave from.
Rgb direct_light(const Scene& scene, Vec3 point, Vec3 normal, Vec3 lift, const SampleSeed& seed, int samples);

// The same estimated with one sample of one light picked at random: the
// cheap, unbiased estimate used for light bounced off the backdrop, as the
// i-th of n such estimates of a camera sample.
Rgb one_light_sample(const Scene& scene, Vec3 point, Vec3 normal, const SampleSeed& seed, int i, int n);

// Where sample i of n of a light lies for a camera sample: the pixel's
// camera samples cover the light between them.
Point2 light_sample_position(const SampleSeed& seed, miTag tag, int i, int n);

} // namespace preview

#endif
