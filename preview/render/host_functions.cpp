// The five host functions, exported from the executable so that the loader
// binds the library's references to them. Each answers from the HostState
// that embeds the miState of the shading call.
#include <algorithm>
#include <cstring>

#include "render/host_state.h"
#include "render/light_lists.h"
#include "render/recorded_stage.h"
#include "render/stage_answers.h"
#include "stage/scene_setup.h"

namespace preview {
namespace {

// A connected field's value at the hit point, in the state's slot for that
// field; any other address is the field's own value. An image is looked up
// at the hit's texture coordinates, as a renderer's texture shader reads
// them from its state.
const void* host_mi_phen_eval(miState* state, const void* field)
{
    HostState& host = host_state(state);
    const int index = host.material->record().field_at(field);
    const Vec3 direction = object_direction(*host.scene, from_mi(state->point));
    const std::optional<FieldValue> value = host.material->connected_value(index, direction, host.hit.uv);
    if (!value)
        return field;
    miColor& slot = host.connected_values[static_cast<std::size_t>(index)];
    std::visit([&slot](const auto& v) { std::memcpy(&slot, &v, sizeof v); }, *value);
    return &slot;
}

miBoolean host_mi_inclusive_lightlist(miInteger* count, const miTag** lights, miState* state)
{
    HostState& host = host_state(state);
    *count = inclusive_light_list(*host.scene, *lights, *count, host.light_list.data(), kMaxListedLights);
    *lights = host.light_list.data();
    return miTRUE;
}

miBoolean host_mi_exclusive_lightlist(miInteger* count, const miTag** lights, miState* state)
{
    HostState& host = host_state(state);
    *count = exclusive_light_list(*host.scene, *lights, *count, host.light_list.data(), kMaxListedLights);
    *lights = host.light_list.data();
    return miTRUE;
}

// The sample count is the number of samples taken so far, delivered or not,
// so it is also the index of the next one. Samples from behind the surface,
// in shadow or bringing no light (the back of an area light, a black texel)
// are counted and skipped; the shader's average then shows them. When
// re-shading, the answers recorded for the camera sample give the same.
miBoolean host_mi_sample_light(miColor* color, miVector* dir, miScalar* dot_nl, miState* state, miTag tag,
                               miInteger* samples)
{
    HostState& host = host_state(state);
    const Light* light = host.scene->light(tag);
    if (light == nullptr)
        return miFALSE;
    LightSampleAnswer answer;
    const bool delivered = host.replay != nullptr
                               ? replayed_light_sample(*host.replay, *host.scene, *light, *samples, answer)
                               : next_delivered_sample(host, *light, *samples, answer);
    if (!delivered) {
        *samples = std::max(*samples, light->samples);
        return miFALSE;
    }
    *color = to_mi(answer.color);
    *dir = answer.dir;
    *dot_nl = answer.cosine;
    *samples = answer.count;
    ++host.light_samples;
    return miTRUE;
}

miBoolean host_mi_compute_irradiance(miColor* irradiance, miState* state)
{
    const HostState& host = host_state(state);
    const Rgb gathered = host.replay != nullptr ? host.replay->irradiance : irradiance_answer(host);
    irradiance->r = gathered.r; // the alpha is not the host's to fill
    irradiance->g = gathered.g;
    irradiance->b = gathered.b;
    return miTRUE;
}

} // namespace
} // namespace preview

extern "C" {
#define PREVIEW_DEFINE_HOST_FUNCTION(result, name, params, args) \
    MI_HOST_EXPORT result name params { return preview::host_##name args; }
MI_HOST_FUNCTIONS(PREVIEW_DEFINE_HOST_FUNCTION)
#undef PREVIEW_DEFINE_HOST_FUNCTION
}
