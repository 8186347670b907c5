// glTF 2.0 of a conversion: one scene with a unit sphere named after the
// instance, carrying the fitted material:
//
//   pbrMetallicRoughness   baseColorFactor = base colour, metallicFactor 0
//   KHR_materials_sheen    sheenColorFactor, sheenRoughnessFactor (glTF squares it)
//   KHR_materials_specular specularFactor 0: glTF's default dielectric
//                          highlight, which napSheen has not, removed
//   emissiveFactor         the ambient term, with KHR_materials_emissive_strength
//                          where a channel is above 1
//   extras.napSheen        the instance's name and fields, and the fit's error
//
// .gltf holds the buffer as a data URI, so each is one file.
#ifndef NAPSHEEN_CONVERT_GLTF_WRITER_H
#define NAPSHEEN_CONVERT_GLTF_WRITER_H

#include <string>

#include "conversion.h"

namespace napsheen::convert {

std::string gltf_text(const Conversion& conversion, const std::string& generator);
std::string glb_bytes(const Conversion& conversion, const std::string& generator);

} // namespace napsheen::convert

#endif
