// --print-mi: the material as a napSheen shader instance, ready to paste
// into a scene, that --mi reads back to the very same record.
#ifndef NAPSHEEN_PREVIEW_MATERIAL_TEXT_H
#define NAPSHEEN_PREVIEW_MATERIAL_TEXT_H

#include <string>

#include "material/material.h"

namespace preview {

// Every parameter field, in record order, and the light list when one is
// set. Failure for a material with connections, which are the preview's
// own patterns and have no form in a scene file.
std::string material_text(const MaterialSettings& material, const std::string& instance);

} // namespace preview

#endif
