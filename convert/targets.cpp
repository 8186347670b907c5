/*
 * Lists the three fitted target models with their report key and label, and maps each one to the
 * sheen-term function of its standard. open_pbr_materialx_glsl_terms adds the darkening of the
 * base that comes from MaterialX GLSL's specular layer on top of the fuzz terms.
 */
#include "targets.h"

#include <stdexcept>

#include "charlie_sheen.h"
#include "materialx_sheen.h"

namespace napsheen::convert {

namespace {

TargetTerms gltf_terms(double roughness, const Directions& d) { return gltf_three_terms(roughness, d); }

TargetTerms open_pbr_terms(double roughness, const Directions& d) { return zeltner_terms(roughness, d); }

// sheen_bsdf takes alpha: standard_surface is given roughness^2, and
// gltf_pbr squares its sheen_roughness itself.
TargetTerms mx_sheen_terms(double roughness, const Directions& d) { return conty_kulla_terms(roughness * roughness, d); }

} // namespace

const std::vector<TargetModel>& target_models()
{
    // The list is built once, on first use; its order is the report order.
    static const std::vector<TargetModel> models = {
        {TargetId::gltf, "gltf", "glTF sheen (three.js)", gltf_terms},
        {TargetId::open_pbr, "open_pbr", "OpenPBR fuzz", open_pbr_terms},
        {TargetId::mx_sheen, "materialx_sheen", "MaterialX sheen", mx_sheen_terms},
    };
    return models;
}

const TargetModel& target_model(TargetId id)
{
    for (const TargetModel& model : target_models())
        if (model.id == id)
            return model;
    // This is reached only for an id that is missing from the list.
    throw std::logic_error("no target model of that id");
}

TargetTerms open_pbr_materialx_glsl_terms(double fuzz_roughness, const Directions& d)
{
    TargetTerms terms = zeltner_terms(fuzz_roughness, d);
    // The specular alpha is the roughness squared; with kOpenPbrSpecularRoughness at 1 it is 1.
    const double specular_alpha = kOpenPbrSpecularRoughness * kOpenPbrSpecularRoughness;
    // Both body and body_loss are scaled by what the specular F90 part leaves, so the base's
    // darkening under the sheen shrinks with it. The sheen term is left as it is.
    const double kept = 1.0 - ggx_albedo_f90_part(mx_cosine(d.view_cosine()), specular_alpha);
    terms.body *= kept;
    terms.body_loss *= kept;
    return terms;
}

} // namespace napsheen::convert
