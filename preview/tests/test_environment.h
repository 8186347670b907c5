// Latitude-longitude environments made by code for the tests, so that no
// image from elsewhere is shipped.
#ifndef NAPSHEEN_PREVIEW_TESTS_TEST_ENVIRONMENT_H
#define NAPSHEEN_PREVIEW_TESTS_TEST_ENVIRONMENT_H

#include <string>

#include "image/image.h"
#include "util/rgb.h"

namespace preview_test {

// 64 x 32 texels: a dim blue-grey sky above a dark ground, and one warm
// bright patch about 20 degrees across, `azimuth` degrees to the camera's
// left (negative: to its right) and 25 degrees up.
preview::Image patch_environment(float azimuth);

// The same radiance from every direction.
preview::Image uniform_environment(preview::Rgb radiance);

// Writes an environment as an EXR file; throws on failure.
void write_environment(const std::string& path, const preview::Image& environment);

} // namespace preview_test

#endif
