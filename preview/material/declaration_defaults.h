// The shader's declaration, napSheen.mi, as the preview's source of the
// default material: each parameter's declared default.
#ifndef NAPSHEEN_PREVIEW_DECLARATION_DEFAULTS_H
#define NAPSHEEN_PREVIEW_DECLARATION_DEFAULTS_H

#include <string>

#include "napSheen_params.h"
#include "scene_language/scene.h"

namespace preview {

// napSheen.mi beside this executable when it was installed with one, else
// the source tree's, named at build time.
std::string declaration_path();

// The whole file, with its gui blocks, read once. Failure as below.
const napsheen::mi::SceneFile& declaration_file();

// napSheen's declaration, read once. Failure naming the file, line and
// column when it cannot be read or is malformed.
const napsheen::mi::Declaration& shader_declaration();

// The parameter fields at their declared defaults; Failure when the
// declaration gives one no default.
napSheen_params declared_defaults();

} // namespace preview

#endif
