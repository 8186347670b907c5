#include "material/declared_limits.h"

#include <cstdlib>
#include <vector>

#include "material/declaration.h"
#include "material/material.h"
#include "scene_language/value_text.h"

namespace preview {

namespace {

namespace mi = napsheen::mi;

// A colour's r, g, b, or the one number of a scalar or integer field.
std::vector<double> components(const FieldValue& value)
{
    if (const miColor* c = std::get_if<miColor>(&value))
        return {static_cast<double>(c->r), static_cast<double>(c->g), static_cast<double>(c->b)};
    if (const miScalar* s = std::get_if<miScalar>(&value))
        return {static_cast<double>(*s)};
    return {static_cast<double>(std::get<miInteger>(value))};
}

// One number per component, or one for all of them.
std::optional<double> limit(const std::vector<mi::Atom>& atoms, std::size_t component)
{
    if (atoms.empty())
        return std::nullopt;
    return std::strtod(atoms[std::min(component, atoms.size() - 1)].text.c_str(), nullptr);
}

std::string text(double value) { return mi::scalar_text(static_cast<float>(value)); }

} // namespace

std::optional<FieldProblem> declared_limit_problem(const napSheen_params& values)
{
    const mi::Declaration& declaration = shader_declaration();
    for (int field = 0; field < kFieldCount; ++field) {
        const mi::Parameter* parameter = is_parameter(field) ? declaration.parameter(kRecordFields[field].name) : nullptr;
        if (parameter == nullptr)
            continue;
        const std::vector<double> numbers = components(get_field(values, field));
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            const std::optional<double> low = limit(parameter->annotations.min, i);
            const std::optional<double> high = limit(parameter->annotations.max, i);
            if (low && numbers[i] < *low)
                return FieldProblem{field, text(numbers[i]) + " is below the declared minimum " + text(*low)};
            if (high && numbers[i] > *high)
                return FieldProblem{field, text(numbers[i]) + " is above the declared maximum " + text(*high)};
        }
    }
    return std::nullopt;
}

} // namespace preview
