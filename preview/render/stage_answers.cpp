/*
 * Answers a shading call from the host state alone: the next light sample that reaches the point,
 * and the indirect light gathered there.
 */
#include "render/stage_answers.h"

#include <algorithm>

#include "render/irradiance.h"
#include "render/light_sampling.h"

namespace preview {

bool next_delivered_sample(const HostState& host, const Light& light, int from, LightSampleAnswer& answer)
{
    const Vec3 point = from_mi(host.mi.point);
    const Vec3 normal = normalized(from_mi(host.mi.normal));
    const int n = light.samples;
    // A negative from starts at sample 0; a from at or past n finds nothing and returns false.
    for (int i = std::max(from, 0); i < n; ++i) {
        const Point2 where = light_sample_position(host.seed, light.tag, i, n);
        const LightSample sample = sample_light(light, point, normal, where);
        const float cosine = dot(sample.dir, normal);
        if (cosine <= 0.0f || is_black(sample.color) ||
            occluded(*host.scene, lifted(point, host.hit.geometric), sample.dir, sample.distance))
            continue;
        // count is i + 1, so passing it back as from scans on past this sample: index 2 answers
        // with count 3.
        answer = {sample.color, to_mi(sample.dir), cosine, i + 1};
        return true;
    }
    return false;
}

Rgb irradiance_answer(const HostState& host)
{
    return gather_irradiance(*host.scene, from_mi(host.mi.point), normalized(from_mi(host.mi.normal)),
                             host.hit.geometric, host.seed, host.scene->gather_samples);
}

} // namespace preview
