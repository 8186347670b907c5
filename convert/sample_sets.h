// The (view, light) pairs a fit and its errors are measured over.
//
// The stated distribution: the view cosine-weighted over the hemisphere (as
// the points of a sphere fill a picture) and the light uniform over the
// hemisphere, drawn from the Halton sequence in bases 2, 3 and 5, so the same
// count gives the same pairs on every machine.
//
// A sphere under one light: the pixels of a sphere seen by an orthographic
// camera, one per cell of a square grid over its disc, under a distant light
// placed as the preview places its lights: `angle` degrees round the sphere
// from the camera, to the camera's left, and `elevation` degrees up.
#ifndef NAPSHEEN_CONVERT_SAMPLE_SETS_H
#define NAPSHEEN_CONVERT_SAMPLE_SETS_H

#include <string>
#include <vector>

#include "directions.h"

namespace napsheen::convert {

struct Sample {
    Directions directions;
    double weight = 1.0;
};

using SampleSet = std::vector<Sample>;

constexpr int kDefaultSampleCount = 30000;

SampleSet hemisphere_samples(int count);

// Towards the light, in the camera's frame: x right, y up, z towards the camera.
Vec3 light_direction(double angle_degrees, double elevation_degrees);

// `grid` cells across the disc's diameter; each sample weighs 1 / samples.
SampleSet sphere_under_light(double angle_degrees, double elevation_degrees, int grid);

// The directions v and l, given in any frame, in the frame of the unit
// normal n (any rotation about n: the models are isotropic).
Directions in_normal_frame(const Vec3& normal, const Vec3& to_viewer, const Vec3& to_light);

// A light the report measures each fit under.
struct NamedLight {
    const char* key;
    const char* label;
    double angle_degrees;
    double elevation_degrees;
};

// At the camera (0, 0), from the side (90, 0) and the rim (135, 0): the
// retro lobe head-on, the body's shading, the horizon lobe at the silhouette.
const std::vector<NamedLight>& named_lights();

constexpr int kSphereGrid = 160;

// A studio's own lights for the fit: angle, elevation and weight.
struct WeightedLight {
    double angle_degrees = 0.0;
    double elevation_degrees = 0.0;
    double weight = 1.0;
};

// The spheres under the given lights, each light's pixels together weighing
// its weight over the weights' sum.
SampleSet studio_samples(const std::vector<WeightedLight>& lights, int grid);

} // namespace napsheen::convert

#endif
