// This host's shading state: the library's miState first, then what the host
// functions need to answer a shading call. The library hands the miState
// pointer back to every host function, which recovers the whole state from it.
#ifndef NAPSHEEN_PREVIEW_HOST_STATE_H
#define NAPSHEEN_PREVIEW_HOST_STATE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "mi_host.h"
#include "render/material_instance.h"
#include "stage/scene.h"
#include "util/sampling.h"

namespace preview {

struct ReplayedAnswers; // recorded_stage.h

struct HostState {
    miState mi{};
    const Scene* scene = nullptr;
    const MaterialInstance* material = nullptr;
    SampleSeed seed; // the camera sample being shaded: seeds every light and gather sample
    Hit hit;         // where its ray hit the cloth; shadow and gather rays leave from the side of `hit.geometric`
    // When re-shading: the stage's answers to this camera sample, recorded
    // before; none: the host computes them.
    const ReplayedAnswers* replay = nullptr;
    std::array<miTag, kMaxListedLights> light_list{};     // what the light-list functions hand back
    std::array<miColor, kFieldCount> connected_values{};  // what mi_phen_eval hands back, per field
    uint64_t shading_calls = 0;
    uint64_t light_samples = 0; // delivered by mi_sample_light
};

static_assert(std::is_standard_layout_v<HostState>, "the miState pointer converts to the whole state");
static_assert(offsetof(HostState, mi) == 0, "miState first");

inline HostState& host_state(miState* state) { return *reinterpret_cast<HostState*>(state); }

// The state of a shading call for a camera ray that hit the cloth, as the
// renderer sets it for every such call: the re-shading sets it alike.
inline void set_eye_state(HostState& host, const Hit& hit, Vec3 ray_dir, const SampleSeed& seed)
{
    host.seed = seed;
    host.hit = hit;
    miState& state = host.mi;
    state.type = miRAY_EYE;
    state.dir = to_mi(ray_dir);
    state.normal = to_mi(hit.normal);
    state.dot_nd = dot(hit.normal, ray_dir);
    state.point = to_mi(hit.point);
}

} // namespace preview

#endif
