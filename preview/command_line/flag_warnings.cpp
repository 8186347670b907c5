/*
 * Finds the given flags that can change nothing in this run. rules() is a table that pairs flag
 * names with a test of the parsed Options and a reason. flags_without_effect walks the table in
 * order and warns once per given flag, under the first rule that applies. It then adds a line for
 * each given flag whose field a sweep overrides. Every test reads only the Options, so the options
 * must be fully parsed before this is called.
 */
#include "command_line/flag_warnings.h"

#include <algorithm>
#include <cctype>
#include <filesystem>


namespace preview {

namespace {

// applies receives the whole Options because the rules look at different parts: the mode, the
// lights, the model, the textures or the output path.
struct NoEffectRule {
    std::vector<std::string> flags;
    bool (*applies)(const Options&); // true when the flags change nothing
    const char* why;
};

bool measuring_albedo(const Options& o) { return o.mode == Mode::albedo; }

bool light_mode_without_links(const Options& o)
{
    // --link is counted as having no effect only when light_mode is neither swept nor 1. A sweep
    // over light_mode may reach 1 in some swatch, so a sweep keeps the flag.
    const int light_mode = napsheen::host::field_index("light_mode");
    const bool swept = std::any_of(o.sweeps.begin(), o.sweeps.end(),
                                   [light_mode](const Sweep& s) { return s.field == light_mode; });
    return !swept && o.material.values.light_mode != 1;
}

bool key_off(const Options& o) { return o.scene.key.type == LightType::off; }
bool rim_off(const Options& o) { return o.scene.rim.type == LightType::off; }
bool fill_off(const Options& o) { return o.scene.fill.type == LightType::off; }
// Only a sky of exactly 0 counts as off; any other value, however small, keeps the environment.
bool environment_off(const Options& o) { return o.scene.sky == 0.0f; }
bool no_model(const Options& o) { return o.scene.stage.mesh.empty(); }
bool no_normal_map(const Options& o) { return o.scene.stage.normal_map == nullptr; }

// Tiling matters once there is a normal map or any connection that carries a texture. Pattern
// connections, which have no texture, do not count.
bool nothing_textured(const Options& o)
{
    return no_normal_map(o) && std::none_of(o.material.connections.begin(), o.material.connections.end(),
                                            [](const Connection& c) { return c.texture != nullptr; });
}

bool no_area_light(const Options& o)
{
    return o.scene.key.type != LightType::area && o.scene.rim.type != LightType::area &&
           o.scene.fill.type != LightType::area;
}

// Every mode except a plain render is treated as drawing labels.
bool nothing_labelled(const Options& o) { return o.mode == Mode::render; }

// The page's looks have no output: what they show is a PNG.
bool exr_output(const Options& o)
{
    // The extension is lowercased before the comparison, so "out.EXR" matches. A path without an
    // extension gives "" and is not EXR.
    std::string extension = std::filesystem::path(o.output).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".exr";
}

// The first rule that applies to a flag names the reason.
const std::vector<NoEffectRule>& rules()
{
    // Order decides the reason. The albedo rule comes first and names most flags, so in albedo
    // mode --key-angle is reported as an albedo matter rather than as the key light being off.
    // --exposure and --view appear twice; with --albedo and an .exr output, the chart reason is
    // the one given.
    static const std::vector<NoEffectRule> all = {
        {{"--size", "--spp", "--threads", "--key", "--key-angle", "--key-elevation", "--key-intensity", "--key-color",
          "--rim", "--rim-angle", "--rim-elevation", "--rim-intensity", "--rim-color", "--fill", "--fill-angle",
          "--fill-elevation", "--fill-intensity", "--fill-color", "--link", "--light-size", "--area-samples",
          "--gather-samples", "--sky", "--shape", "--mesh", "--mesh-up", "--mesh-scale", "--backdrop", "--environment",
          "--environment-samples", "--environment-rotation", "--background",
          "--camera-angle", "--camera-elevation", "--fov", "--distance", "--normal-map", "--normal-strength"},
         measuring_albedo, "--albedo measures the material under a white environment, without the scene"},
        {{"--link"}, light_mode_without_links, "the cloth's links choose lights only with --light-mode 1"},
        {{"--key-angle", "--key-elevation", "--key-intensity", "--key-color"}, key_off, "the key light is off"},
        {{"--rim-angle", "--rim-elevation", "--rim-intensity", "--rim-color"}, rim_off, "the rim light is off"},
        {{"--fill-angle", "--fill-elevation", "--fill-intensity", "--fill-color"}, fill_off, "the fill light is off"},
        {{"--environment", "--environment-samples", "--environment-rotation", "--background"},
         environment_off,
         "--sky 0 turns the environment off"},
        {{"--mesh-up", "--mesh-scale"}, no_model, "they apply to a model given with --mesh"},
        {{"--normal-strength"}, no_normal_map, "it applies to a normal map given with --normal-map"},
        {{"--texture-tiling"}, nothing_textured,
         "it repeats the textures and the normal map, and none is given"},
        {{"--light-size", "--area-samples"}, no_area_light, "no light is an area light"},
        {{"--font"}, nothing_labelled, "labels are drawn only on contact sheets and the albedo plot"},
        {{"--exposure", "--view"}, measuring_albedo, "the albedo plot is a chart, drawn as it is shown"},
        {{"--exposure", "--view"}, exr_output, "an EXR keeps the rendered light as it is; they apply to a PNG"},
    };
    return all;
}

} // namespace

std::vector<std::string> flags_without_effect(const Options& options)
{
    std::vector<std::string> warned, lines;
    for (const NoEffectRule& rule : rules()) {
        if (!rule.applies(options))
            continue;
        for (const std::string& flag : rule.flags)
            if (flag_given(options, flag) && std::find(warned.begin(), warned.end(), flag) == warned.end()) {
                warned.push_back(flag);
                lines.push_back(flag + " has no effect: " + rule.why);
            }
    }
    // A swept field takes the sweep's values in every swatch.
    for (const Sweep& sweep : options.sweeps)
        if (flag_given(options, field_flag(sweep.field)))
            lines.push_back(field_flag(sweep.field) + " has no effect: --sweep sets " +
                            kRecordFields[sweep.field].name + " in every swatch");
    return lines;
}

} // namespace preview
