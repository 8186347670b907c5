// glTF 2.0's sheen (KHR_materials_sheen) over a diffuse base, as three.js
// r187 renders it (MeshPhysicalMaterial, which GLTFLoader makes), with the
// specular layer removed by KHR_materials_specular's factor 0. With
// alpha = sheenRoughness^2 (sheenRoughness kept within [0.0001, 1]) and h the
// half vector:
//
//   D(h)   = (2 + 1/alpha) * max(1 - (n.h)^2, 2^-7)^(1/(2 alpha)) / (2 pi)
//              the Charlie distribution (Estevez and Kulla 2017)
//   V      = min(1 / (4 (n.l + n.v - n.l n.v)), 1)
//              Neubelt and Pettineo's visibility, as Filament uses it
//   E(mu)  = min(max(exp(a mu + b), 0), 1), a and b fitted in sheenRoughness:
//              three.js's curve for the sheen's directional albedo
//   radiance / irradiance at normal incidence =
//       (n.l) [ sheenColor D V + (1 - max(sheenColor) max(E(n.v), E(n.l))) baseColor / pi ]
//
// (glTF's own albedo-scaling rule, with three.js's curve for E). Under the
// light of napsheen_model.h (irradiance pi) that is body = n.l,
// body_loss = n.l max(E(n.v), E(n.l)), sheen = pi n.l D V.
#ifndef NAPSHEEN_CONVERT_CHARLIE_SHEEN_H
#define NAPSHEEN_CONVERT_CHARLIE_SHEEN_H

#include <algorithm>
#include <cmath>

#include "directions.h"
#include "target_terms.h"

namespace napsheen::convert {

inline double saturate(double x) { return std::clamp(x, 0.0, 1.0); }

inline double charlie_distribution(double alpha, double normal_half_cosine)
{
    const double inverse_alpha = 1.0 / alpha;
    const double sine_squared = std::max(1.0 - normal_half_cosine * normal_half_cosine, 0.0078125);
    return (2.0 + inverse_alpha) * std::pow(sine_squared, 0.5 * inverse_alpha) / (2.0 * kPi);
}

inline double neubelt_visibility(double view_cosine, double light_cosine)
{
    return saturate(1.0 / (4.0 * (light_cosine + view_cosine - light_cosine * view_cosine)));
}

// three.js's IBLSheenBRDF: the sheen's directional albedo, fitted in the
// roughness as given (not alpha).
inline double three_sheen_albedo(double cosine, double roughness)
{
    const double r2 = roughness * roughness;
    const double r_inverse = 1.0 / (roughness + 0.1);
    const double a = -1.9362 + 1.0678 * roughness + 0.4573 * r2 - 0.8469 * r_inverse;
    const double b = -0.6014 + 0.5538 * roughness - 0.4670 * r2 - 0.1255 * r_inverse;
    return saturate(std::exp(a * saturate(cosine) + b));
}

inline TargetTerms gltf_three_terms(double sheen_roughness, const Directions& d)
{
    const double light_cosine = d.light_cosine();
    if (light_cosine <= 0.0)
        return {};
    const double roughness = std::clamp(sheen_roughness, 0.0001, 1.0);
    const double view_cosine = saturate(d.view_cosine());
    const Vec3 half = normalized(d.to_light + d.to_viewer);
    const double sheen = kPi * light_cosine * charlie_distribution(roughness * roughness, saturate(half.z)) *
                         neubelt_visibility(view_cosine, light_cosine);
    const double albedo = std::max(three_sheen_albedo(view_cosine, roughness), three_sheen_albedo(light_cosine, roughness));
    return {light_cosine, light_cosine * albedo, sheen};
}

} // namespace napsheen::convert

#endif
