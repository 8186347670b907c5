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

std::optional<std::string> declared_limit_problem(int field, const FieldValue& value)
{
    const mi::Parameter* parameter = is_parameter(field) ? declared_parameter(field).parameter : nullptr;
    if (parameter == nullptr)
        return std::nullopt;
    const std::vector<double> numbers = components(value);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const std::optional<double> low = limit(parameter->annotations.min, i);
        const std::optional<double> high = limit(parameter->annotations.max, i);
        if (low && numbers[i] < *low)
            return text(numbers[i]) + " is below the declared minimum " + text(*low);
        if (high && numbers[i] > *high)
            return text(numbers[i]) + " is above the declared maximum " + text(*high);
    }
    return std::nullopt;
}

std::optional<FieldProblem> declared_limit_problem(const napSheen_params& values)
{
    for (int field = 0; field < kFieldCount; ++field)
        if (const std::optional<std::string> problem = declared_limit_problem(field, get_field(values, field)))
            return FieldProblem{field, *problem};
    return std::nullopt;
}

} // namespace preview
