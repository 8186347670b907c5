// The controls of the look-development page, as JSON: one per setting the
// page offers (command_line/settings.h), the material's fields with their
// label, slider range, hard limits and default from the declaration
// (light_mode a choice of its gui items); and the presets' values.
#ifndef NAPSHEEN_PREVIEW_WEB_SCHEMA_H
#define NAPSHEEN_PREVIEW_WEB_SCHEMA_H

#include <string>

#include "command_line/options.h"
#include "material/material.h"

namespace preview {

// {"groups": [{"name", "controls": [...]}], "presets": [...], "most_side"}.
// The file settings offer the stage's own and the files given to --serve,
// and start with the file given.
std::string web_schema_json(const ServeSettings& files = {});

} // namespace preview

#endif
