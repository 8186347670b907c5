// The hard limits napSheen.mi declares for its parameters (#: min and max):
// values a material editor lets no one set. The command line renders any
// finite value, as the renderer would; the page keeps to these.
#ifndef NAPSHEEN_PREVIEW_DECLARED_LIMITS_H
#define NAPSHEEN_PREVIEW_DECLARED_LIMITS_H

#include <optional>
#include <string>

#include "napSheen_params.h"

namespace preview {

struct FieldProblem {
    int field;
    std::string message; // "0.005 is below the declared minimum 0.01"
};

// The first parameter field, in record order, outside its declared limits.
std::optional<FieldProblem> declared_limit_problem(const napSheen_params& values);

} // namespace preview

#endif
