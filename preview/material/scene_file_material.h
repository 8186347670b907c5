// --mi FILE --instance NAME: the material of a napSheen shader instance in a
// scene file. Fields the instance leaves out take the declaration's
// defaults; a light list it leaves out is every light of the preview's
// scene, as without --lights.
#ifndef NAPSHEEN_PREVIEW_SCENE_FILE_MATERIAL_H
#define NAPSHEEN_PREVIEW_SCENE_FILE_MATERIAL_H

#include <optional>
#include <string>

#include "material/material.h"
#include "scene_language/scene.h"

namespace preview {

struct SceneFileMaterial {
    std::string instance; // its name
    MaterialSettings material;
};

// The instance named, or the file's only napSheen instance when none is.
// Failure naming FILE:LINE:COLUMN for a file that is not the scene
// language or is cut short, an instance that is missing or not of napSheen,
// an unknown field, a value not of its field's type, a connection to
// another shader, or a light the preview's scene does not have.
SceneFileMaterial material_from_scene_file(const std::string& path, const std::optional<std::string>& instance);

// The material of one napSheen instance of `file`; a SyntaxError as above.
MaterialSettings instance_material(const napsheen::mi::ShaderInstance& instance, const std::string& file);

} // namespace preview

#endif
