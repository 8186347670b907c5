// napSheen's reflected light under one distant light, the quantity every
// target is fitted to. With n the normal, v towards the viewer, l towards the
// light (the library's I = -l, D = -v, R = -n), per colour channel:
//
//   reflected = diffuse_color * (n.l)
//             + sheen_color * ( retro_weight * max(l.v, 0)^(1/retro_spread)
//                             + (n.l) * sqrt(1 - max(n.v, 0)^2)^horizon_exponent )
//
// for a light whose sample delivers colour 1, and 0 where n.l <= 0: a host
// delivers no sample from behind the surface. In a physically based renderer
// such a light is a distant light of irradiance pi at normal incidence, under
// which a Lambert surface of albedo a reflects a * (n.l): diffuse_color is
// that albedo. The ambient term, ambient_scale * ambient_color, is an
// emission that every target carries exactly; the host's indirect light,
// tinted by diffuse_color, is what a target's diffuse base does with the
// light of its environment. Neither enters the fit.
#ifndef NAPSHEEN_CONVERT_NAPSHEEN_MODEL_H
#define NAPSHEEN_CONVERT_NAPSHEEN_MODEL_H

#include <cmath>

#include "color3.h"
#include "directions.h"

namespace napsheen::convert {

// The fields of an instance that shape its look (light_mode and the light
// list only choose lights).
struct NapSheenMaterial {
    Color3 ambient;        // ambient_scale * ambient_color
    Color3 diffuse_color;
    Color3 sheen_color;
    double retro_weight = 0.0;
    double horizon_exponent = 0.0;
    double retro_spread = 1.0;
};

inline double retro_lobe(const NapSheenMaterial& m, const Directions& d)
{
    const double cosine = d.light_view_cosine();
    return cosine > 0.0 ? m.retro_weight * std::pow(cosine, 1.0 / m.retro_spread) : 0.0;
}

inline double horizon_lobe(const NapSheenMaterial& m, const Directions& d)
{
    const double c = std::max(d.view_cosine(), 0.0);
    return d.light_cosine() * std::pow(std::sqrt(std::max(1.0 - c * c, 0.0)), m.horizon_exponent);
}

inline Color3 napsheen_reflected(const NapSheenMaterial& m, const Directions& d)
{
    const double light_cosine = d.light_cosine();
    if (light_cosine <= 0.0)
        return {};
    return m.diffuse_color * light_cosine + m.sheen_color * (retro_lobe(m, d) + horizon_lobe(m, d));
}

} // namespace napsheen::convert

#endif
