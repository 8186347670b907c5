#include "material/material_text.h"

#include "scene_language/value_text.h"
#include "util/failure.h"

namespace preview {

namespace {

namespace mi = napsheen::mi;

std::string value_text(const FieldValue& value)
{
    if (const miColor* c = std::get_if<miColor>(&value))
        return mi::color_text({c->r, c->g, c->b, c->a});
    if (const miScalar* s = std::get_if<miScalar>(&value))
        return mi::scalar_text(*s);
    return std::to_string(std::get<miInteger>(value));
}

} // namespace

std::string material_text(const MaterialSettings& material, const std::string& instance)
{
    if (!material.connections.empty()) {
        const Connection& first = material.connections.front();
        const std::string field = kRecordFields[first.field].name;
        if (first.texture)
            throw Failure("--print-mi: " + field + " is connected to the preview's texture " + first.texture->path +
                          ", which the instance's parameters cannot hold; leave out its texture flag");
        throw Failure("--print-mi: " + field +
                      " is connected to one of the preview's patterns, which a scene file cannot name; leave out "
                      "--connect");
    }
    std::vector<std::pair<std::string, std::string>> parameters;
    for (int field = 0; field < kFieldCount; ++field)
        if (is_parameter(field))
            parameters.emplace_back(kRecordFields[field].name, value_text(get_field(material.values, field)));
    if (material.lights)
        parameters.emplace_back("lights", mi::names_text(*material.lights));
    return mi::instance_text(instance, "napSheen", parameters);
}

} // namespace preview
