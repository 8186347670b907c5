// The named materials of --preset, --gallery and the page: the instances of
// napSheen_presets.mi, each described by the comment above it. Explicit
// parameter flags override them.
#ifndef NAPSHEEN_PREVIEW_MATERIAL_PRESETS_H
#define NAPSHEEN_PREVIEW_MATERIAL_PRESETS_H

#include <string>
#include <vector>

#include "napSheen_params.h"

namespace preview {

struct Preset {
    std::string name;
    std::string look;
    napSheen_params values; // the parameter fields; light fields unused
};

// Read once, in the file's order; the first is the default material.
// Failure naming FILE:LINE:COLUMN for a file that cannot be read, an
// instance that does not fit the declaration or sets a light list, and a
// file without instances.
const std::vector<Preset>& presets();

const Preset* preset_named(const std::string& name);

std::string preset_names(); // "default, velvet, ..." for messages and help

} // namespace preview

#endif
