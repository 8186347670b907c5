// MaterialX 1.39's sheen_bsdf layered over a Lambert base, as its GLSL
// generator evaluates it (pbrlib's mx_sheen_bsdf, mx_microfacet_sheen): the
// sheen of standard_surface and gltf_pbr (mode conty_kulla) and the fuzz of
// open_pbr_surface (mode zeltner). A layer adds the sheen's response and lets
// through 1 - weight * E(n.v) of the base, E the sheen's directional albedo;
// the writers set weight = max(colour) and colour / weight, so in the terms
// of target_terms.h, under the light of napsheen_model.h (irradiance pi):
//
//   body = n.l,  body_loss = n.l E(n.v),  sheen = pi * (the sheen's response per unit colour)
//
// conty_kulla (Estevez and Kulla 2017, with the smoother denominator of
// Neubelt and Pettineo), roughness given as alpha:
//   response = (n.l) D(h) / (4 (n.l + n.v - n.l n.v)),
//   D = (2 + 1/alpha) (1 - (n.h)^2)^(1/(2 alpha)) / (2 pi), alpha >= 0.005 in D,
//   E = a rational fit in (n.v, alpha).
// zeltner (Zeltner, Burley and Chiang 2022, linearly transformed cosines),
// roughness r within [0.01, 1]:
//   response = R(n.v, r) * D_ltc(l), the LTC lobe in the frame of v and n,
//   E = R, a Gaussian fit in (n.v, r).
// The fits' coefficients are MaterialX's. Cosines are kept at least 1e-8 as
// the GLSL does.
#ifndef NAPSHEEN_CONVERT_MATERIALX_SHEEN_H
#define NAPSHEEN_CONVERT_MATERIALX_SHEEN_H

#include <algorithm>
#include <cmath>

#include "directions.h"
#include "target_terms.h"

namespace napsheen::convert {

constexpr double kMaterialXEpsilon = 1e-8;

inline double mx_cosine(double cosine) { return std::clamp(cosine, kMaterialXEpsilon, 1.0); }

inline double imageworks_sheen_distribution(double normal_half_cosine, double alpha)
{
    const double inverse = 1.0 / std::max(alpha, 0.005);
    const double sine_squared = 1.0 - normal_half_cosine * normal_half_cosine;
    return (2.0 + inverse) * std::pow(sine_squared, inverse * 0.5) / (2.0 * kPi);
}

inline double imageworks_sheen_albedo(double view_cosine, double alpha)
{
    const double x = view_cosine, y = alpha;
    const double numerator = 13.67300 - 68.78018 * x + 799.08825 * y - 905.00061 * x * y + 60.28956 * x * x +
                             1086.96473 * y * y;
    const double denominator = 1.0 + 61.57746 * x + 442.78211 * y + 2597.49308 * x * y + 121.81241 * x * x +
                               3045.55075 * y * y;
    return std::clamp(numerator / denominator, 0.0, 1.0);
}

inline TargetTerms conty_kulla_terms(double alpha, const Directions& d)
{
    if (d.light_cosine() <= 0.0)
        return {};
    const double view_cosine = mx_cosine(d.view_cosine());
    const double light_cosine = mx_cosine(d.light_cosine());
    const double half_cosine = mx_cosine(normalized(d.to_light + d.to_viewer).z);
    const double response = light_cosine * imageworks_sheen_distribution(half_cosine, alpha) /
                            (4.0 * (light_cosine + view_cosine - light_cosine * view_cosine));
    return {light_cosine, light_cosine * imageworks_sheen_albedo(view_cosine, alpha), kPi * response};
}

inline double zeltner_sheen_albedo(double x, double y)
{
    const double s = y * (0.0206607 + 1.58491 * y) / (0.0379424 + y * (1.32227 + y));
    const double m = y * (-0.193854 + y * (-1.14885 + y * (1.7932 - 0.95943 * y * y))) / (0.046391 + y);
    const double o = y * (0.000654023 + (-0.0207818 + 0.119681 * y) * y) / (1.26264 + y * (-1.92021 + y));
    const double z = (x - m) / s;
    return std::exp(-0.5 * z * z) / (s * std::sqrt(2.0 * kPi)) + o;
}

inline double zeltner_ltc_a_inverse(double x, double y)
{
    return (2.58126 * x + 0.813703 * y) * y / (1.0 + 0.310327 * x * x + 2.60994 * x * y);
}

inline double zeltner_ltc_b_inverse(double x, double y)
{
    return std::sqrt(1.0 - x) * (y - 1.0) * y * y * y / (0.0000254053 + 1.71228 * x - 1.71506 * x * y + 1.34174 * y * y);
}

// The LTC lobe's density at l, in the frame whose x axis is v's tangent part.
inline double zeltner_ltc_lobe(const Directions& d, double view_cosine, double roughness)
{
    const Vec3 across{d.to_viewer.x, d.to_viewer.y, 0.0}; // v's part across the normal
    const double length_squared = dot(across, across);
    const Vec3 tangent = length_squared > 0.0 ? across * (1.0 / std::sqrt(length_squared)) : Vec3{1.0, 0.0, 0.0};
    const Vec3 bitangent = cross(Vec3{0.0, 0.0, 1.0}, tangent);
    const Vec3 w{dot(d.to_light, tangent), dot(d.to_light, bitangent), d.to_light.z};
    const double a_inverse = zeltner_ltc_a_inverse(view_cosine, roughness);
    const double b_inverse = zeltner_ltc_b_inverse(view_cosine, roughness);
    const Vec3 original{a_inverse * w.x + b_inverse * w.z, a_inverse * w.y, w.z};
    const double ratio = a_inverse / dot(original, original);
    return std::max(original.z, 0.0) / kPi * ratio * ratio;
}

inline TargetTerms zeltner_terms(double fuzz_roughness, const Directions& d)
{
    if (d.light_cosine() <= 0.0)
        return {};
    const double roughness = std::clamp(fuzz_roughness, 0.01, 1.0);
    const double view_cosine = mx_cosine(d.view_cosine());
    const double albedo = zeltner_sheen_albedo(view_cosine, roughness);
    const double light_cosine = mx_cosine(d.light_cosine());
    return {light_cosine, light_cosine * albedo, kPi * albedo * zeltner_ltc_lobe(d, view_cosine, roughness)};
}

// MaterialX's analytic fit of GGX's directional albedo, the part scaled by
// F90: what open_pbr_surface's GLSL takes from the base under a dielectric
// layer of specular_weight 0, whose F90 stays 1.
inline double ggx_albedo_f90_part(double view_cosine, double alpha)
{
    const double x = view_cosine, y = alpha, x2 = x * x, y2 = y * y;
    const double numerator = 0.9345 - 2.323 * x + 2.229 * y - 3.748 * x * y + 1.424 * x2 - 0.7684 * y2 +
                             1.436 * x2 * y + 0.2913 * x * y2 + 0.6286 * x2 * y2;
    const double denominator = 1.0 + 0.2281 * x + 15.94 * y - 55.83 * x * y + 13.08 * x2 + 41.26 * y2 +
                               54.9 * x2 * y + 300.2 * x * y2 - 285.1 * x2 * y2;
    return std::clamp(numerator / denominator, 0.0, 1.0);
}

} // namespace napsheen::convert

#endif
