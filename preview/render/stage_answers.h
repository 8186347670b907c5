// What the stage answers a shading call, whatever the material: the samples
// of a light that bring light to the point being shaded, and the indirect
// light there. Each answer depends only on the state's point and normal, the
// hit and the seed of the camera sample (HostState) and what is asked, so an
// answer recorded once answers a later call exactly (recorded_stage.h).
#ifndef NAPSHEEN_PREVIEW_STAGE_ANSWERS_H
#define NAPSHEEN_PREVIEW_STAGE_ANSWERS_H

#include <cstdint>

#include "mi_host.h"
#include "render/host_state.h"
#include "util/rgb.h"

namespace preview {

// One sample of a light as mi_sample_light delivers it.
struct LightSampleAnswer {
    Rgb color;            // arriving light, before the surface's cosine (the host hands it over with alpha 1)
    miVector dir{};       // unit direction towards the light
    miScalar cosine = 0;  // to the shading normal
    int32_t count = 0;    // the host's sample count after it: the sample's index plus 1
};
static_assert(sizeof(LightSampleAnswer) == 32, "a recorded light sample is 32 bytes");

// The first sample of `light`, from index `from` on, that brings light to
// the point: not from behind the surface, not black, not in shadow. False
// when none of the light's samples from there does.
bool next_delivered_sample(const HostState& host, const Light& light, int from, LightSampleAnswer& answer);

// The light that reaches the point after a bounce off the backdrop (irradiance.h).
Rgb irradiance_answer(const HostState& host);

} // namespace preview

#endif
