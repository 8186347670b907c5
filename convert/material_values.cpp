#include "material_values.h"

#include "conversion.h"
#include "number_text.h"

namespace napsheen::convert {

WeightedColor weighted(Color3 c)
{
    const double weight = max_component(c);
    if (weight <= 0.0)
        return {};
    Color3 normal;
    for (int i = 0; i < 3; ++i)
        normal[i] = c[i] == weight ? 1.0 : written_value(c[i] / weight);
    return {weight, normal};
}

Emission emission(Color3 ambient)
{
    for (int i = 0; i < 3; ++i)
        ambient[i] = float_decimal(ambient[i]);
    const double strength = max_component(ambient);
    if (strength <= 1.0)
        return {ambient, 1.0};
    Color3 color;
    for (int i = 0; i < 3; ++i)
        color[i] = ambient[i] == strength ? 1.0 : written_value(ambient[i] / strength);
    return {color, strength};
}

double standard_surface_sheen_roughness(const SheenFit& fit) { return written_value(fit.roughness * fit.roughness); }

} // namespace napsheen::convert
