// A model whose faces do not all give texture coordinates (an OBJ face
// "f v//vn" or "f v" among its "f v/vt/vn") is read without any, so each
// texture reads one texel for the whole model and the normal map, which
// bends the normal in the frame the coordinates give, changes nothing.
// Nothing in the image says why, so the run and the page warn of it, a line
// for each file setting it spoils, starting with its flag as the flag
// warnings do.
#ifndef NAPSHEEN_PREVIEW_COORDINATE_WARNINGS_H
#define NAPSHEEN_PREVIEW_COORDINATE_WARNINGS_H

#include <functional>
#include <string>
#include <vector>

#include "command_line/options.h"

namespace preview {

// The lines for the textures and the normal map the options give a model
// with; none without a model or any of them. `model_has_uvs` is asked only
// then, so that a caller reads the model only when the answer matters.
std::vector<std::string> missing_coordinates_warnings(const Options& options,
                                                      const std::function<bool()>& model_has_uvs);

} // namespace preview

#endif
