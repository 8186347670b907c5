// An environment from a latitude-longitude OpenEXR image (--environment):
// its R, G and B channels (or Y alone, as grey) as linear radiance.
#ifndef NAPSHEEN_PREVIEW_ENVIRONMENT_FILE_H
#define NAPSHEEN_PREVIEW_ENVIRONMENT_FILE_H

#include <string>

#include "stage/environment.h"

namespace preview {

// The largest image accepted: an 8K environment.
inline constexpr int kMostEnvironmentWidth = 8192, kMostEnvironmentHeight = 4096;

// Failure naming the file and the problem: missing, empty, not OpenEXR,
// unreadable, larger than the caps, without colour channels, or holding a
// texel that is not a finite number.
EnvironmentImage read_environment(const std::string& path);

} // namespace preview

#endif
