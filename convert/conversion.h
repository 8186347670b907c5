// One instance carried to the targets: each target fitted, its values
// rounded as they are written, and measured (errors over the fit's
// directions, over the stated distribution and under each named light; the
// lobes head-on, at the horizon and at the rim; a grade; flags).
#ifndef NAPSHEEN_CONVERT_CONVERSION_H
#define NAPSHEEN_CONVERT_CONVERSION_H

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "fit.h"
#include "sample_sets.h"
#include "source_material.h"
#include "targets.h"

namespace napsheen::convert {

struct FitSettings {
    int samples = kDefaultSampleCount; // of the stated distribution
    std::vector<WeightedLight> studio_lights; // when given, the fit weighs these instead
};

// Where a lobe of napSheen shows alone or nearly so; luminance of the
// reflected light there, napSheen's and the target's. Head-on retro: view and
// light along the normal. Horizon: the view 80 degrees from the normal, the
// light along it. Rim: the view 80 degrees from the normal, the light 135
// degrees round from the view, behind the surface's far side.
struct LobeProbe {
    const char* key;
    const char* label;
    Directions directions;
};

const std::vector<LobeProbe>& lobe_probes();

struct LobeComparison {
    double napsheen = 0.0, target = 0.0;
};

// The grade of an error: A to D, or F, with the upper bounds stated.
struct Grade {
    char letter;
    double up_to; // the largest error of the grade (infinity for F)
    const char* meaning;
};

const std::vector<Grade>& grades();
const Grade& grade_of(double error);

struct TargetResult {
    const TargetModel* model = nullptr;
    SheenFit fit;                    // as written
    double error = 0.0;              // over the fit's directions
    double stated_error = 0.0;       // over the stated distribution
    std::vector<double> light_errors; // per named light
    std::vector<LobeComparison> lobes; // per lobe probe
    std::optional<double> materialx_glsl_error; // open_pbr: as MaterialX's GLSL renders it
    const Grade* grade = nullptr;
    std::vector<Flag> flags;
};

struct Conversion {
    SourceInstance source;
    std::vector<TargetResult> targets; // in target_models() order
    std::vector<LobeComparison> napsheen_lobes;
};

// The value as written: 4 significant digits, and 0 below 1e-5.
double written_value(double value);

Conversion convert_instance(const SourceInstance& source, const FitSettings& settings);

const TargetResult& result_for(const Conversion& conversion, TargetId id);

} // namespace napsheen::convert

#endif
