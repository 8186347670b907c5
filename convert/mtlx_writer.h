// MaterialX 1.39 of a conversion: a surfacematerial per requested shading
// model, each over a surface shader node with the fitted values.
//
//   open_pbr_surface   base_weight 1, base_color; specular_weight 0 (and
//                      specular_roughness 1, see targets.h); fuzz_weight =
//                      max(sheen colour), fuzz_color = colour / weight,
//                      fuzz_roughness; emission_luminance, emission_color
//   standard_surface   base 1, base_color; specular 0; sheen = max(sheen
//                      colour), sheen_color = colour / sheen, sheen_roughness
//                      = roughness^2 (sheen_bsdf's alpha); emission, emission_color
//   gltf_pbr           base_color, metallic 0, roughness 1, specular 0;
//                      sheen_color, sheen_roughness; emissive, emissive_strength
//
// A MaterialX layer darkens the base by its weight times the sheen's albedo
// whatever the sheen's colour, so the weight is the colour's largest channel
// and the colour is divided by it (gltf_pbr does so itself).
#ifndef NAPSHEEN_CONVERT_MTLX_WRITER_H
#define NAPSHEEN_CONVERT_MTLX_WRITER_H

#include <string>
#include <vector>

#include "conversion.h"

namespace napsheen::convert {

enum class MtlxModel { open_pbr_surface, standard_surface, gltf_pbr };

// "open_pbr_surface", ...
const char* mtlx_model_name(MtlxModel model);

// The element names are `node_name` followed by the model's suffix.
std::string mtlx_document(const Conversion& conversion, const std::vector<MtlxModel>& models,
                          const std::string& node_name, const std::string& generator);

} // namespace napsheen::convert

#endif
