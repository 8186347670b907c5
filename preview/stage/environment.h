// The environment: radiance arriving from every direction, held as a
// latitude-longitude image, seen by camera rays that leave the stage and
// sampled as a light in proportion to the light each texel brings.
//
// Directions, in the stage's frame (y up, the camera on +z looking towards
// -z): the image's u runs across, one turn around the vertical axis, with the
// middle column (u = 0.5) straight ahead of the camera (-z) and u growing to
// the camera's right; v runs down from the zenith (v = 0) to the nadir.
#ifndef NAPSHEEN_PREVIEW_ENVIRONMENT_H
#define NAPSHEEN_PREVIEW_ENVIRONMENT_H

#include <vector>

#include "stage/distribution.h"
#include "stage/texel_image.h"
#include "util/rgb.h"
#include "util/sampling.h"
#include "util/vec3.h"

namespace preview {

using EnvironmentImage = TexelImage; // rows from the zenith down

Vec3 latlong_direction(Point2 at);
Point2 latlong_position(Vec3 dir);

class Environment {
public:
    // Negative channels count as 0. `turn_degrees` turns the image around the
    // vertical axis, to the left as seen from the camera: a light straight
    // ahead of the camera moves to its left at 90.
    explicit Environment(EnvironmentImage image, float turn_degrees = 0.0f);

    // The radiance of the texel the direction falls in: what the light's samples carry.
    Rgb radiance(Vec3 dir) const;

    // Blended between texels: what a camera ray sees.
    Rgb background(Vec3 dir) const;

    struct Sample {
        Vec3 dir;
        Rgb radiance;
        float density = 0.0f; // per steradian
    };
    // A direction chosen in proportion to the texels' luminance.
    Sample sample(Point2 uniform) const;

private:
    Rgb texel(int x, int y) const;
    Vec3 into_image(Vec3 dir) const; // a stage direction in the unturned image's frame
    EnvironmentImage image_;
    Distribution2D distribution_;
    float turn_cosine_ = 1.0f, turn_sine_ = 0.0f;
};

// Every texel times `scale`.
EnvironmentImage scaled(EnvironmentImage image, float scale);

// The image averaged over blocks of about an eighth of a turn's width, for a
// background that stays out of the way: what a camera ray sees between
// texels is blended, so the blocks do not show.
EnvironmentImage blurred(const EnvironmentImage& image);

} // namespace preview

#endif
