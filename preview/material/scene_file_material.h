// --mi FILE --instance NAME: the material of a napSheen shader instance in a
// scene file. Fields the instance leaves out take the declaration's
// defaults; a light list it leaves out is every light of the preview's
// scene, as without --lights.
#ifndef NAPSHEEN_PREVIEW_SCENE_FILE_MATERIAL_H
#define NAPSHEEN_PREVIEW_SCENE_FILE_MATERIAL_H

#include <optional>
#include <string>
#include <vector>

#include "material/material.h"
#include "scene_language/scene.h"

namespace preview {

struct SceneFileMaterial {
    std::string instance; // its name
    MaterialSettings material;
    std::vector<std::string> warnings; // "FILE:LINE:COLUMN: ...", for the run to print once it goes ahead
};

// The instance named, or the file's only napSheen instance when none is.
// Failure naming FILE:LINE:COLUMN for a file that is not the scene
// language or is cut short, an instance that is missing or not of napSheen,
// an unknown field, a value not of its field's type, or a connection to
// another shader. Lights of the instance's list that the preview's stage does
// not have (a real scene's) are left out with a warning; when none is left,
// the material has the stage's lights, as without a list.
SceneFileMaterial material_from_scene_file(const std::string& path, const std::optional<std::string>& instance);

// The material of one napSheen instance of `file`; a SyntaxError as above.
// Without `warnings`, a light the stage does not have is a SyntaxError too.
MaterialSettings instance_material(const napsheen::mi::ShaderInstance& instance, const std::string& file,
                                   std::vector<std::string>* warnings = nullptr);

} // namespace preview

#endif
