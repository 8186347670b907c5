#include "material/scene_file_material.h"

#include <algorithm>
#include <iterator>

#include "material/declaration.h"
#include "scene_language/scene_file.h"
#include "scene_language/value_conversion.h"
#include "stage/scene_setup.h"
#include "util/failure.h"

namespace preview {

namespace {

namespace mi = napsheen::mi;

const char* const kShader = "napSheen";

std::string instance_names(const mi::SceneFile& scene)
{
    std::string names;
    for (const mi::ShaderInstance& instance : scene.instances)
        if (instance.shader == kShader)
            names += (names.empty() ? "" : ", ") + instance.name;
    return names.empty() ? "none" : names;
}

const mi::ShaderInstance& chosen_instance(const mi::SceneFile& scene, const std::optional<std::string>& name)
{
    if (name) {
        const mi::ShaderInstance* instance = scene.instance(*name);
        if (instance == nullptr)
            throw mi::SyntaxError(scene.file, scene.end, "no shader instance \"" + *name + "\" in the file (its " +
                                                             kShader + " instances: " + instance_names(scene) + ")");
        if (instance->shader != kShader)
            throw mi::SyntaxError(scene.file, instance->position, "instance \"" + *name + "\" is of shader \"" +
                                                                      instance->shader + "\", not " + kShader);
        return *instance;
    }
    const mi::ShaderInstance* found = nullptr;
    for (const mi::ShaderInstance& instance : scene.instances) {
        if (instance.shader != kShader)
            continue;
        if (found != nullptr)
            throw mi::SyntaxError(scene.file, instance.position, std::string("more than one ") + kShader +
                                                                     " instance (" + instance_names(scene) +
                                                                     "): name one with --instance");
        found = &instance;
    }
    if (found == nullptr)
        throw mi::SyntaxError(scene.file, scene.end, std::string("no ") + kShader + " instance in the file");
    return *found;
}

// The light names, each a light of the preview's scene.
std::vector<std::string> light_names(const mi::Assignment& lights, const std::string& file)
{
    static const char* const kSceneLights[] = {kKeyLight, kRimLight, kFillLight, kEnvironmentLight};
    std::vector<std::string> names = mi::to_names(lights.value, lights.name, file);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (std::find(std::begin(kSceneLights), std::end(kSceneLights), names[i]) == std::end(kSceneLights))
            throw mi::SyntaxError(file, lights.value.elements[i].position,
                                  "no light \"" + names[i] + "\" in the preview's scene (its lights: " + kKeyLight +
                                      ", " + kRimLight + ", " + kFillLight + ", " + kEnvironmentLight + ")");
    if (names.size() > static_cast<std::size_t>(kMaxListedLights))
        throw mi::SyntaxError(file, lights.value.position,
                              std::to_string(names.size()) + " lights listed; at most " +
                                  std::to_string(kMaxListedLights));
    return names;
}

FieldValue field_value(const mi::Assignment& assignment, int field, const std::string& file)
{
    switch (kRecordFields[field].kind) {
    case FieldKind::color: {
        const mi::Color c = mi::to_color(assignment.value, assignment.name, file);
        return miColor{c.r, c.g, c.b, c.a};
    }
    case FieldKind::scalar:
        return mi::to_scalar(assignment.value, assignment.name, file);
    default:
        return mi::to_integer(assignment.value, assignment.name, file);
    }
}

SceneFileMaterial material_of(const mi::SceneFile& scene, const std::optional<std::string>& name)
{
    const mi::ShaderInstance& instance = chosen_instance(scene, name);
    return {instance.name, instance_material(instance, scene.file)};
}

} // namespace

MaterialSettings instance_material(const mi::ShaderInstance& instance, const std::string& file)
{
    mi::check_instance(shader_declaration(), instance, file);
    MaterialSettings material;
    material.values = declared_defaults();
    for (const mi::Assignment& assignment : instance.parameters) {
        if (assignment.value.kind == mi::Value::Kind::connection)
            throw mi::SyntaxError(file, assignment.value.position,
                                  "\"" + assignment.name + "\" is connected to shader \"" +
                                      assignment.value.atoms.front().text +
                                      "\": the preview connects fields only to its own patterns (--connect)");
        const int field = napsheen::host::field_index(assignment.name);
        if (is_parameter(field))
            set_field(material.values, field, field_value(assignment, field, file));
        else
            material.lights = light_names(assignment, file);
    }
    return material;
}

SceneFileMaterial material_from_scene_file(const std::string& path, const std::optional<std::string>& instance)
{
    try {
        return material_of(mi::read_scene_file(path), instance);
    } catch (const mi::SyntaxError& error) {
        throw Failure(std::string("--mi: ") + error.what());
    } catch (const std::runtime_error& error) {
        throw Failure(std::string("--mi: ") + error.what());
    }
}

} // namespace preview
