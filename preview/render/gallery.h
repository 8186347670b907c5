// The preset gallery (--gallery): every preset on the stage, one swatch
// each, labelled with its name, three to a row.
#ifndef NAPSHEEN_PREVIEW_GALLERY_H
#define NAPSHEEN_PREVIEW_GALLERY_H

#include <string>
#include <vector>

#include "image/image.h"
#include "material/material.h"
#include "render/loaded_shader.h"
#include "render/renderer.h"
#include "stage/scene.h"
#include "util/progress.h"

namespace preview {

// Progress units of the whole gallery.
int64_t gallery_units(std::size_t swatches, const RenderSettings& swatch);

// Failure when the gallery would exceed the largest image (8192 x 8192).
void check_gallery_size(std::size_t swatches, int swatch_width, int swatch_height);

// One swatch per material, each labelled with the preset's name at the same
// index of presets().
Image render_gallery(const std::vector<MaterialSettings>& materials, const Scene& scene, const LoadedShader& shader,
                     const RenderSettings& swatch, const std::string& font_path, Progress& progress,
                     RenderCounts& counts);

} // namespace preview

#endif
