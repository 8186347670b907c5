// The controls of the look-development page, as JSON: the material's from
// the declaration (label, slider range, hard limits, default; light_mode as
// a choice from its gui items), the presets' values, and the rest from the
// command line's own flags (look_keys.h).
#ifndef NAPSHEEN_PREVIEW_WEB_SCHEMA_H
#define NAPSHEEN_PREVIEW_WEB_SCHEMA_H

#include <string>

#include "material/material.h"

namespace preview {

// {"groups": [{"name", "controls": [...]}], "presets": [...], "most_side"}
std::string web_schema_json();

// A field's value as the command line takes it: "0.45,0.07,0.08" (the alpha
// only when it is not 1), "0.35", "2".
std::string flag_value_text(const FieldValue& value);

} // namespace preview

#endif
