// Procedural patterns that a connected field is served from, evaluated at
// the hit point on the cloth.
#ifndef NAPSHEEN_PREVIEW_PATTERNS_H
#define NAPSHEEN_PREVIEW_PATTERNS_H

#include "material/material.h"
#include "util/names.h"
#include "util/vec3.h"

namespace preview {

inline constexpr Named<Pattern> kPatternNames[] = {
    {"checker", Pattern::checker}, {"stripes", Pattern::stripes}, {"gradient", Pattern::gradient}};

// The second value of a pattern when none is given: the first at a fifth.
FieldValue default_second_value(const FieldValue& first);

// The pattern's value at a point, given as the unit direction from the
// cloth's centre: checker and stripes pick one of the two values, gradient
// blends from the first at the bottom to the second at the top.
FieldValue evaluate_pattern(Pattern pattern, const FieldValue& first, const FieldValue& second, Vec3 direction);

} // namespace preview

#endif
