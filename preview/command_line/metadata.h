// What an image says of how it was made, embedded in its file (PNG text
// chunks, EXR string attributes): the material's parameters, each swatch's
// values on a contact sheet, and the command line.
#ifndef NAPSHEEN_PREVIEW_METADATA_H
#define NAPSHEEN_PREVIEW_METADATA_H

#include <string>

#include "command_line/options.h"
#include "image/image_files.h"

namespace preview {

// One line per field, "diffuse_color 0.45,0.07,0.08,1", every number as
// written back it reads the same float; then the light list and connections.
std::string material_text(const MaterialSettings& material);

// A line per swatch of a contact sheet: "1 1: retro_spread 0.1, horizon_exponent 1".
std::string swatches_text(const std::vector<Sweep>& sweeps);

// The arguments quoted for a POSIX shell where they need it.
std::string command_line_text(int argc, char** argv);

// The texts for this run: "Software", "napSheen.parameters",
// "napSheen.swatches" (sweeps only) and "napSheen.command".
ImageText image_text(const Options& options, int argc, char** argv);

} // namespace preview

#endif
