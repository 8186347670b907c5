// The models the converter fits, one per sheen model of the standards, and
// how each is evaluated. The fit searches one roughness for all of them, the
// perceptual one in [0.01, 1]; each writer says what its format takes.
#ifndef NAPSHEEN_CONVERT_TARGETS_H
#define NAPSHEEN_CONVERT_TARGETS_H

#include <string>
#include <vector>

#include "directions.h"
#include "target_terms.h"

namespace napsheen::convert {

enum class TargetId {
    gltf,      // glTF 2.0 KHR_materials_sheen, as three.js renders it
    open_pbr,  // open_pbr_surface's fuzz (zeltner sheen)
    mx_sheen,  // MaterialX sheen_bsdf conty_kulla: standard_surface and gltf_pbr
};

struct TargetModel {
    TargetId id;
    const char* key;   // in the JSON report
    const char* label; // in the text report
    TargetTerms (*terms)(double roughness, const Directions&);
};

// The fitted targets, in report order.
const std::vector<TargetModel>& target_models();
const TargetModel& target_model(TargetId id);

// open_pbr_surface as MaterialX 1.39's GLSL renders it: the fuzz over a base
// darkened at grazing view by the specular layer's F90 of 1, even at
// specular_weight 0, with the specular_roughness the writer sets.
TargetTerms open_pbr_materialx_glsl_terms(double fuzz_roughness, const Directions& d);

// The specular_roughness written for open_pbr_surface: with specular_weight
// 0 it changes nothing in OpenPBR, and in MaterialX's GLSL 1 keeps the
// base's darkening at grazing view smallest.
constexpr double kOpenPbrSpecularRoughness = 1.0;

constexpr double kMinRoughness = 0.01;
constexpr double kMaxRoughness = 1.0;

} // namespace napsheen::convert

#endif
