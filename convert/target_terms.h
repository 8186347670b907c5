// What every target model gives the fit: its reflected light, under the
// light of napsheen_model.h, split as
//
//   reflected = base_color * (body - m * body_loss) + sheen_color * sheen
//
// per colour channel, where m = max(sheen_color) is the sheen layer's
// weight: each standard darkens the base under its sheen by m times the
// sheen's directional albedo, whatever the sheen's hue (glTF by its own rule;
// MaterialX's layer through the weight, which the writers set to m with the
// colour divided by m). For a given roughness the three terms are numbers,
// and the fit is linear in the colours but for m.
#ifndef NAPSHEEN_CONVERT_TARGET_TERMS_H
#define NAPSHEEN_CONVERT_TARGET_TERMS_H

#include "color3.h"

namespace napsheen::convert {

struct TargetTerms {
    double body = 0.0;
    double body_loss = 0.0;
    double sheen = 0.0;
};

inline Color3 reflected(const TargetTerms& t, const Color3& base_color, const Color3& sheen_color)
{
    const double body = t.body - max_component(sheen_color) * t.body_loss;
    return base_color * body + sheen_color * t.sheen;
}

} // namespace napsheen::convert

#endif
