/*
 * Turns fitted colours and the ambient term into the normalised colour and scale pairs the writers
 * emit, and squares the sheen roughness for standard_surface.
 */
#include "material_values.h"

#include "conversion.h"
#include "number_text.h"

namespace napsheen::convert {

WeightedColor weighted(const Color3& c)
{
    const double weight = max_component(c);
    if (weight <= 0.0)
        return {};
    Color3 normal;
    for (int i = 0; i < 3; ++i)
        normal[i] = c[i] == weight ? 1.0 : written_value(c[i] / weight);
    return {weight, normal};
}

Emission emission(const Color3& ambient)
{
    Color3 rounded; // as read from the scene file
    for (int i = 0; i < 3; ++i)
        rounded[i] = float_decimal(ambient[i]);
    const double strength = max_component(rounded);
    if (strength <= 1.0)
        return {rounded, 1.0};
    Color3 color;
    for (int i = 0; i < 3; ++i)
        color[i] = rounded[i] == strength ? 1.0 : written_value(rounded[i] / strength);
    return {color, strength};
}

double standard_surface_sheen_roughness(const SheenFit& fit) { return written_value(fit.roughness * fit.roughness); }

} // namespace napsheen::convert
