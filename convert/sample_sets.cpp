/*
 * Builds weighted sets of (view, light) pairs, with the weights of each set summing to 1. One set
 * is a Halton sequence over the hemisphere. The others are pixel grids of a sphere under one
 * distant light, or under several lights weighted together. Sphere pixels are turned into the
 * normal's frame by in_normal_frame, with z along the normal and the view in the x-z plane.
 */
#include "sample_sets.h"

#include <cmath>

namespace napsheen::convert {

namespace {

// The index's digits in Base, mirrored about the point.
template <unsigned Base>
double radical_inverse(unsigned index)
{
    // For example, radical_inverse<2>(6): 6 is 110 in binary, and mirrored about the point it
    // becomes 0.011, which is 0.375.
    static_assert(Base >= 2, "a base of at least 2");
    double result = 0.0;
    double digit_weight = 1.0 / Base;
    for (; index > 0; index /= Base) {
        result += (index % Base) * digit_weight;
        digit_weight /= Base;
    }
    return result;
}

constexpr double kDegrees = kPi / 180.0;

} // namespace

Directions in_normal_frame(const Vec3& normal, const Vec3& to_viewer, const Vec3& to_light)
{
    Vec3 tangent = to_viewer - normal * dot(normal, to_viewer);
    const double length_squared = dot(tangent, tangent);
    // When the view lies along the normal its projection vanishes, and any perpendicular serves as
    // the tangent. It is crossed with the x axis, or with the y axis when the normal is close to
    // x, so the cross product stays far from zero.
    if (length_squared > 1e-24)
        tangent = tangent * (1.0 / std::sqrt(length_squared));
    else
        tangent = std::fabs(normal.x) < 0.9 ? normalized(cross(normal, Vec3{1.0, 0.0, 0.0}))
                                             : normalized(cross(normal, Vec3{0.0, 1.0, 0.0}));
    const Vec3 bitangent = cross(normal, tangent);
    const auto local = [&](const Vec3& w) { return Vec3{dot(w, tangent), dot(w, bitangent), dot(w, normal)}; };
    return {local(to_viewer), local(to_light)};
}

SampleSet hemisphere_samples(int count)
{
    SampleSet samples;
    samples.reserve(static_cast<std::size_t>(count));
    const double weight = 1.0 / count;
    // Starting at 1 skips index 0, whose radical inverses are all 0. Taking sin² of the view angle
    // uniform in [0, 1) makes the view cosine-weighted.
    for (int i = 1; i <= count; ++i) {
        const auto index = static_cast<unsigned>(i);
        const double view_sine_squared = radical_inverse<2>(index);
        const double view_theta = std::asin(std::sqrt(view_sine_squared));  // cosine-weighted
        const double light_theta = std::acos(radical_inverse<3>(index));    // uniform over the hemisphere
        const double light_phi = 2.0 * kPi * radical_inverse<5>(index);
        samples.push_back({{direction_at(view_theta, 0.0), direction_at(light_theta, light_phi)}, weight});
    }
    return samples;
}

Vec3 light_direction(double angle_degrees, double elevation_degrees)
{
    const double angle = angle_degrees * kDegrees, elevation = elevation_degrees * kDegrees;
    // Angle 0 and elevation 0 give (0, 0, 1), at the camera. Angle 90 gives (-1, 0, 0), to the
    // camera's left.
    return {-std::sin(angle) * std::cos(elevation), std::sin(elevation), std::cos(angle) * std::cos(elevation)};
}

SampleSet sphere_under_light(double angle_degrees, double elevation_degrees, int grid)
{
    const Vec3 to_light = light_direction(angle_degrees, elevation_degrees);
    const Vec3 to_viewer{0.0, 0.0, 1.0};
    SampleSet samples;
    for (int row = 0; row < grid; ++row)
        for (int column = 0; column < grid; ++column) {
            // These are cell centres over [-1, 1], and a cell whose centre lies outside the unit
            // disc is dropped. With grid 2, the four centres (±0.5, ±0.5) all stay, since r² =
            // 0.5.
            const double x = (2.0 * column + 1.0) / grid - 1.0;
            const double y = 1.0 - (2.0 * row + 1.0) / grid;
            const double r2 = x * x + y * y;
            if (r2 >= 1.0)
                continue;
            const Vec3 normal{x, y, std::sqrt(1.0 - r2)};
            samples.push_back({in_normal_frame(normal, to_viewer, to_light), 1.0});
        }
    // Weights are set after the loop, once the number of kept pixels is known.
    for (Sample& sample : samples)
        sample.weight = 1.0 / static_cast<double>(samples.size());
    return samples;
}

const std::vector<NamedLight>& named_lights()
{
    static const std::vector<NamedLight> lights = {
        {"camera", "at the camera", 0.0, 0.0},
        {"side", "side", 90.0, 0.0},
        {"rim", "rim", 135.0, 0.0},
    };
    return lights;
}

SampleSet studio_samples(const std::vector<WeightedLight>& lights, int grid)
{
    double total = 0.0;
    for (const WeightedLight& light : lights)
        total += light.weight;
    SampleSet samples;
    for (const WeightedLight& light : lights) {
        SampleSet sphere = sphere_under_light(light.angle_degrees, light.elevation_degrees, grid);
        for (Sample& sample : sphere) {
            // Each sphere's weights sum to 1. Scaling them by weight / total makes the whole set
            // sum to 1 and gives each light its share.
            sample.weight *= light.weight / total;
            samples.push_back(sample);
        }
    }
    return samples;
}

} // namespace napsheen::convert
