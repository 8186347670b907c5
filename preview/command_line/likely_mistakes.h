// Values that are valid but most likely not what was meant, each a warning:
// a colour given in 0-255 (every channel a whole number, the largest 2 to 255),
// a negative retro_spread, whose reciprocal exponent gives infinite or NaN
// pixels, and any value beyond the limits the declaration sets, which the
// page refuses. The NaN pixels of the image itself are counted after the
// render.
#ifndef NAPSHEEN_PREVIEW_LIKELY_MISTAKES_H
#define NAPSHEEN_PREVIEW_LIKELY_MISTAKES_H

#include <cstdint>
#include <string>
#include <vector>

#include "command_line/options.h"
#include "image/image.h"

namespace preview {

// One line per suspicious value of the command line.
std::vector<std::string> likely_mistakes(const Options& options);

// Pixels with a NaN channel.
int64_t nan_pixels(const Image& image);

// The line for them, or empty when there are none.
std::string nan_pixels_warning(const Image& image);

} // namespace preview

#endif
