/*
 * Builds warnings for file settings that a model without texture coordinates makes useless.
 * kSpoiled names each such setting and what becomes of it. given() keeps the ones the options set.
 * missing_coordinates_warnings turns each into a line that starts with its flag, and asks the
 * caller's callback about the model only after every cheaper reason to stay silent.
 */
#include "command_line/coordinate_warnings.h"

#include "command_line/settings.h"

namespace preview {

namespace {

struct SpoiledSetting {
    const char* name;
    const char* what; // what becomes of it without coordinates
};

// given() compares these names as text with the rows of settings(), so a name that matches no row
// is never reported.
constexpr SpoiledSetting kSpoiled[] = {
    {"diffuse-texture", "reads a single texel for the whole model"},
    {"sheen-texture", "reads a single texel for the whole model"},
    {"normal-map", "has no effect"},
};

// The given file settings among kSpoiled, as the rows of the settings read them back.
std::vector<const SpoiledSetting*> given(const Options& options)
{
    std::vector<const SpoiledSetting*> found;
    // kSpoiled is the outer loop, so the lines follow this table's order and not the order of the
    // settings rows.
    for (const SpoiledSetting& spoiled : kSpoiled)
        for (const Setting& row : settings())
            if (row.name == spoiled.name && !row.current(options).empty())
                found.push_back(&spoiled);
    return found;
}

} // namespace

std::vector<std::string> missing_coordinates_warnings(const Options& options,
                                                      const std::function<bool()>& model_has_uvs)
{
    // Albedo mode draws no model. model_has_uvs runs only when there is a model and at least one
    // spoiled setting is given.
    if (options.mode == Mode::albedo || options.scene.stage.mesh.empty())
        return {};
    const std::vector<const SpoiledSetting*> spoiled = given(options);
    if (spoiled.empty() || model_has_uvs())
        return {};
    std::vector<std::string> lines;
    lines.reserve(spoiled.size());
    for (const SpoiledSetting* setting : spoiled)
        lines.push_back(std::string("--") + setting->name + " " + setting->what +
                        ": the model given with --mesh does not have texture coordinates (vt) on every face corner");
    return lines;
}

} // namespace preview
