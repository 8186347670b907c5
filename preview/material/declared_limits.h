// The hard limits napSheen.mi declares for its parameters (#: min and max):
// values a material editor lets no one set. The page keeps to them; the
// command line renders any finite value, as the renderer would, and warns
// of one beyond them (likely_mistakes.h).
#ifndef NAPSHEEN_PREVIEW_DECLARED_LIMITS_H
#define NAPSHEEN_PREVIEW_DECLARED_LIMITS_H

#include <optional>
#include <string>

#include "material/material.h"
#include "napSheen_params.h"

namespace preview {

struct FieldProblem {
    int field;
    std::string message; // "-0.5 is below the declared minimum 0"
};

// The first parameter field, in record order, outside its declared limits.
std::optional<FieldProblem> declared_limit_problem(const napSheen_params& values);

// What is wrong with one value of a field, if it lies outside the limits.
std::optional<std::string> declared_limit_problem(int field, const FieldValue& value);

} // namespace preview

#endif
