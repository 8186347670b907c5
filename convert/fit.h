// The least-squares fit of a target to napSheen: base colour, sheen colour
// and roughness (7 values) that minimise
//
//   sum over the samples of weight * |target - napSheen|^2   (RGB, reflected light)
//
// within the targets' ranges: colours in [0, 1], roughness in [0.01, 1].
// For a given roughness and m = max(sheen colour), each channel is a linear
// least-squares problem in (base, sheen) over a box, solved exactly; m is
// searched on [0, 1] and the roughness on [0.01, 1], each over a grid and then
// by golden-section search around the grid's best. No randomness: the same
// samples give the same fit.
#ifndef NAPSHEEN_CONVERT_FIT_H
#define NAPSHEEN_CONVERT_FIT_H

#include <vector>

#include "color3.h"
#include "napsheen_model.h"
#include "sample_sets.h"
#include "target_terms.h"

namespace napsheen::convert {

using TermsFunction = TargetTerms (*)(double roughness, const Directions&);

struct SheenFit {
    Color3 base_color;
    Color3 sheen_color;
    double roughness = 1.0; // perceptual: each writer maps it to what its format takes
};

SheenFit fit_sheen(TermsFunction terms, const NapSheenMaterial& material, const SampleSet& samples);

// The same fit to any reflected light: wanted[i] at samples[i].
SheenFit fit_to(TermsFunction terms, const SampleSet& samples, const std::vector<Color3>& wanted);

// sqrt( sum w |target - napSheen|^2 / sum w |napSheen|^2 ); 0 when napSheen
// reflects nothing and neither does the target.
double relative_error(TermsFunction terms, const SheenFit& fit, const NapSheenMaterial& material,
                      const SampleSet& samples);

} // namespace napsheen::convert

#endif
