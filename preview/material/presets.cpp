#include "material/presets.h"

#include "material/declaration_defaults.h"

namespace preview {

namespace {

miColor grey(float v) { return {v, v, v, 1.0f}; }
miColor rgb(float r, float g, float b) { return {r, g, b, 1.0f}; }

napSheen_params material(miColor ambient_color, miColor diffuse, float retro_weight, float horizon_exponent,
                         miColor sheen, float retro_spread)
{
    napSheen_params values{};
    values.ambient_scale = grey(1.0f);
    values.ambient_color = ambient_color;
    values.diffuse_color = diffuse;
    values.retro_weight = retro_weight;
    values.horizon_exponent = horizon_exponent;
    values.sheen_color = sheen;
    values.retro_spread = retro_spread;
    values.light_mode = 0;
    return values;
}

} // namespace

const std::vector<Preset>& presets()
{
    static const std::vector<Preset> all = {
        {"default", "a deep red wool: a soft sheen over the whole cloth, brighter where it is seen edge-on",
         declared_defaults()},
        {"velvet", "deep pile: a dark body and a bright rim where the cloth turns away from the view",
         material(grey(0.002f), rgb(0.006f, 0.008f, 0.025f), 0.03f, 12.0f, rgb(0.25f, 0.35f, 0.85f), 0.12f)},
        {"satin", "a smooth weave: a light body with a strong, tight sheen towards the light; the model has no "
                  "specular highlight, so satin's sharp gloss is beyond it",
         material(grey(0.005f), rgb(0.19f, 0.16f, 0.12f), 0.8f, 3.0f, rgb(0.6f, 0.55f, 0.42f), 0.15f)},
        {"felt", "matted fibres: soft and flat, almost plain diffuse, a faint wide sheen",
         material(grey(0.004f), rgb(0.1f, 0.1f, 0.11f), 0.1f, 1.5f, rgb(0.035f, 0.035f, 0.04f), 0.9f)},
        {"denim", "blue cotton twill: matte with a faint cool sheen; the model has no weave, so the twill's "
                  "diagonal texture is beyond it",
         material(grey(0.002f), rgb(0.018f, 0.03f, 0.075f), 0.2f, 3.0f, rgb(0.1f, 0.13f, 0.19f), 0.5f)},
        {"matte", "no sheen at all: the diffuse and ambient terms alone",
         material(grey(0.002f), rgb(0.11f, 0.006f, 0.008f), 0.0f, 5.0f, grey(0.0f), 0.4f)},
    };
    return all;
}

const Preset* preset_named(const std::string& name)
{
    for (const Preset& preset : presets())
        if (name == preset.name)
            return &preset;
    return nullptr;
}

std::string preset_names()
{
    std::string names;
    for (const Preset& preset : presets())
        names += (names.empty() ? "" : ", ") + std::string(preset.name);
    return names;
}

} // namespace preview
