/*
 * Builds one shader instance of a material for a scene. The settings' light names become the
 * scene's light tags, and the connected fields are listed; both go into the shader record. Each
 * connection's pattern, its two values and any texture are kept per field, so connected_value can
 * answer that field at a point.
 */
#include "render/material_instance.h"

#include "material/patterns.h"
#include "util/failure.h"

namespace preview {

namespace {

std::vector<miTag> light_tags(const MaterialSettings& settings, const Scene& scene)
{
    std::vector<miTag> tags;
    // With no light list, every light of the scene is taken in scene order, and the
    // kMaxListedLights limit below does not apply.
    if (!settings.lights) {
        for (const Light& light : scene.lights)
            tags.push_back(light.tag);
        return tags;
    }
    for (const std::string& name : *settings.lights) {
        const Light* light = scene.light(name);
        if (light == nullptr)
            throw SettingFailure("lights", "--lights: no light named '" + name + "' in the scene (its lights: " +
                          scene.light_names() + ")");
        tags.push_back(light->tag);
    }
    // The count is checked after every name resolves, so an unknown name is reported first.
    if (tags.size() > static_cast<std::size_t>(kMaxListedLights))
        throw SettingFailure("lights", "--lights: " + std::to_string(tags.size()) + " lights listed; at most " +
                      std::to_string(kMaxListedLights));
    return tags;
}

std::vector<int> connected_fields(const MaterialSettings& settings)
{
    std::vector<int> fields;
    for (const Connection& c : settings.connections)
        fields.push_back(c.field);
    return fields;
}

} // namespace

MaterialInstance::MaterialInstance(const MaterialSettings& settings, const Scene& scene)
    : record_(settings.values, light_tags(settings, scene), connected_fields(settings))
{
    for (const Connection& c : settings.connections) {
        const FieldValue first = get_field(settings.values, c.field);
        // The first value is the field's own setting. Without a given second value, one is derived
        // from the first. A second connection to the same field replaces the first.
        served_[c.field] =
            ServedField{c.pattern, first, c.second ? *c.second : default_second_value(first), c.texture};
    }
}

std::optional<FieldValue> MaterialInstance::connected_value(int field, Vec3 direction, Point2 uv) const
{
    if (field < 0 || field >= kFieldCount || !served_[field])
        return std::nullopt;
    const ServedField& served = *served_[field];
    // A texture wins over the pattern: the direction is ignored and alpha is 1.
    if (served.texture) {
        const Rgb texel = texture_lookup(served.texture->image, uv);
        return miColor{texel.r, texel.g, texel.b, 1.0f};
    }
    return evaluate_pattern(served.pattern, served.first, served.second, direction);
}

} // namespace preview
