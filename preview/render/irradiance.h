// Indirect light at a point, as mi_compute_irradiance delivers it: the light
// that reaches it after one bounce off the backdrop. The lights and the
// environment are not in it: they reach surfaces as lights, sampled through
// mi_sample_light, and counting them here too would count them twice.
#ifndef NAPSHEEN_PREVIEW_IRRADIANCE_H
#define NAPSHEEN_PREVIEW_IRRADIANCE_H

#include <cstdint>

#include "stage/scene.h"
#include "util/rgb.h"
#include "util/sampling.h"

namespace preview {

// Cosine-weighted average over `directions` directions around `normal` of
// the light the backdrop sends back (the irradiance over pi, so a diffuse
// colour times it is the reflected light). Directions that hit the cloth or
// leave the stage bring nothing. `lift` is the side rays leave from.
Rgb gather_irradiance(const Scene& scene, Vec3 point, Vec3 normal, Vec3 lift, const SampleSeed& seed,
                      int directions);

// What the camera sees on the backdrop: its albedo times direct light (one
// sample of each light) and the light bounced onto it.
Rgb shade_backdrop(const Scene& scene, const Hit& hit, const SampleSeed& seed);

} // namespace preview

#endif
