// The shader's declaration, napSheen.mi, as the preview reads it: each
// parameter's declared default (the default material), label, description
// and ranges; and the files installed beside it.
#ifndef NAPSHEEN_PREVIEW_MATERIAL_DECLARATION_H
#define NAPSHEEN_PREVIEW_MATERIAL_DECLARATION_H

#include <string>

#include "documented_shader.h"
#include "napSheen_params.h"

namespace preview {

// A file of the shader's beside this executable when it was installed with
// one, else the source tree's: napSheen.mi, napSheen_presets.mi.
std::string declaration_path();
std::string presets_path();

// napSheen's declaration with its gui block and descriptions, read once.
// Failure naming the file, line and column when it cannot be read or is
// malformed.
const napsheen::mi::DocumentedShader& declaration();
const napsheen::mi::Declaration& shader_declaration();

// A parameter field's declaration; Failure when the file does not declare it.
const napsheen::mi::DocumentedParameter& declared_parameter(int field);

// The parameter fields at their declared defaults; Failure when the
// declaration gives one no default.
napSheen_params declared_defaults();

// A field's help: its description's first sentence and its range, "width of
// the retro-reflective sheen: smaller is tighter (0.05 to 1, at least 0)".
std::string parameter_help(int field);

} // namespace preview

#endif
