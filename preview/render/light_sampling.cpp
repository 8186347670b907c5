/*
 * Turns scene lights into samples at a surface point: sample_light gives direction, distance and
 * arriving colour, visible_light keeps it only if in front of the surface, not black and
 * unshadowed, and direct_light averages each light's samples and sums the lights. one_light_sample
 * instead draws one light at random and scales by the light count. The seed's stream constants
 * differ, so light choice, position on the chosen light and per-light positions draw separate
 * points.
 */
#include "render/light_sampling.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace preview {

namespace {

LightSample environment_sample(const Light& light, Vec3 normal, Point2 where)
{
    constexpr float kFar = std::numeric_limits<float>::infinity();
    if (!light.environment) {
        // Uniform over the hemisphere: each sample carries twice the radiance.
        return {frame_around(normal).to_world(uniform_hemisphere(where)), kFar, light.emission * 2.0f};
    }
    const Environment::Sample s = light.environment->sample(where);
    // A zero density gives a black sample rather than a division by zero.
    const float weight = s.density > 0.0f ? 1.0f / (kPi * s.density) : 0.0f;
    return {s.dir, kFar, s.radiance * weight};
}

} // namespace

LightSample sample_light(const Light& light, Vec3 point, Vec3 normal, Point2 where)
{
    constexpr float kFar = std::numeric_limits<float>::infinity();
    switch (light.kind) {
    case LightKind::distant:
        return {light.direction, kFar, light.emission};
    case LightKind::environment:
        return environment_sample(light, normal, where);
    case LightKind::rect: {
        const Vec3 on_light =
            light.position + light.half_u * (2.0f * where.u - 1.0f) + light.half_v * (2.0f * where.v - 1.0f);
        const Vec3 to_light = on_light - point;
        const float distance = length(to_light);
        const Vec3 dir = to_light * (1.0f / distance);
        // One-sided: the light shines from the side its normal points to.
        const float emitting_cosine = std::fmax(0.0f, dot(dir, light.direction));
        // Falls off with the square of distance; a point behind the rect gets zero emitting
        // cosine, and visible_light skips it as black.
        return {dir, distance, light.emission * (emitting_cosine / (distance * distance))};
    }
    case LightKind::point:
    default: {
        const Vec3 to_light = light.position - point;
        const float distance = length(to_light);
        return {to_light * (1.0f / distance), distance, light.emission * (1.0f / (distance * distance))};
    }
    }
}

Point2 light_sample_position(const SampleSeed& seed, miTag tag, int i, int n)
{
    // Adding the tag to the stream gives each light its own points for the same camera sample.
    return seed.point(0x11670000u + tag, i, n);
}

namespace {

Rgb visible_light(const Scene& scene, const LightSample& sample, Vec3 point, Vec3 normal, Vec3 lift)
{
    const float cosine = dot(sample.dir, normal);
    // The black test comes before the shadow ray, so samples bringing no light cost no ray.
    if (cosine <= 0.0f || is_black(sample.color) || occluded(scene, lifted(point, lift), sample.dir, sample.distance))
        return {};
    return sample.color * cosine;
}

} // namespace

Rgb direct_light(const Scene& scene, Vec3 point, Vec3 normal, Vec3 lift, const SampleSeed& seed, int samples)
{
    Rgb total;
    for (const Light& light : scene.lights) {
        // A light is never sampled more than its own sample count allows.
        const int n = std::min(samples, light.samples);
        Rgb sum;
        for (int i = 0; i < n; ++i) {
            const Point2 where = light_sample_position(seed, light.tag, i, n);
            sum += visible_light(scene, sample_light(light, point, normal, where), point, normal, lift);
        }
        total += sum * (1.0f / static_cast<float>(n));
    }
    return total;
}

Rgb one_light_sample(const Scene& scene, Vec3 point, Vec3 normal, const SampleSeed& seed, int i, int n)
{
    if (scene.lights.empty())
        return {};
    const Point2 choice = seed.point(0x0b0c0u, i, n);
    const std::size_t count = scene.lights.size();
    // The clamp keeps a u that rounds up to 1 on the last light; with 3 lights, u = 0.5 picks
    // light 1.
    const std::size_t index = std::min(count - 1, static_cast<std::size_t>(choice.u * static_cast<float>(count)));
    const Light& light = scene.lights[index];
    const Point2 where = seed.point(0x0b0c1u, i, n);
    // Each light is picked with probability 1 / count, so scaling by count keeps the expected
    // value equal to the sum over all lights; rays leave from the normal's side.
    return visible_light(scene, sample_light(light, point, normal, where), point, normal, normal) *
           static_cast<float>(count);
}

} // namespace preview
