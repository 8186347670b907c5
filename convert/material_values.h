// The values each format is given, from a fit: one place that says how the
// fitted base colour, sheen colour and roughness, and the ambient term, map
// to each format's fields.
#ifndef NAPSHEEN_CONVERT_MATERIAL_VALUES_H
#define NAPSHEEN_CONVERT_MATERIAL_VALUES_H

#include "color3.h"
#include "fit.h"

namespace napsheen::convert {

// A colour as a layer's weight and a colour of largest channel 1 (MaterialX
// darkens the base under a layer by its weight, whatever its colour);
// weight 0 and white for black.
struct WeightedColor {
    double weight = 0.0;
    Color3 color{1.0, 1.0, 1.0};
};

WeightedColor weighted(const Color3& c);

// An emission as a colour within [0, 1] and a strength of at least 1 (glTF's
// emissiveFactor is capped at 1; KHR_materials_emissive_strength goes beyond).
struct Emission {
    Color3 color;
    double strength = 1.0;
};

Emission emission(const Color3& ambient);

// standard_surface's sheen_roughness is sheen_bsdf's alpha, the fitted
// roughness squared; gltf_pbr and glTF take the roughness itself and square it.
double standard_surface_sheen_roughness(const SheenFit& fit);

} // namespace napsheen::convert

#endif
