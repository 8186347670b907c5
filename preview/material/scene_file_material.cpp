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

const mi::ShaderInstance& chosen_instance(const mi::SceneFile& scene, const std::optional<std::string>& name)
{
    if (name) {
        const mi::ShaderInstance* instance = scene.instance(*name);
        if (instance == nullptr)
            throw mi::SyntaxError(scene.file, scene.end, "no shader instance \"" + *name + "\" in the file (its " +
                                                             kShader + " instances: " + scene.instance_names(kShader) + ")");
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
                                                                     " instance (" + scene.instance_names(kShader) +
                                                                     "): name one with --instance");
        found = &instance;
    }
    if (found == nullptr)
        throw mi::SyntaxError(scene.file, scene.end, std::string("no ") + kShader + " instance in the file");
    return *found;
}

// The light list: the names that are lights of the preview's stage. An
// instance from a real scene names that scene's lights, which the stage does
// not have: those are left out, with a warning, and a list left empty by
// that is the stage's lights, as without a list.
std::optional<std::vector<std::string>> light_names(const mi::Assignment& lights, const std::string& file,
                                                    std::vector<std::string>* warnings)
{
    static const char* const kSceneLights[] = {kKeyLight, kRimLight, kFillLight, kEnvironmentLight};
    const std::vector<std::string> names = mi::to_names(lights.value, lights.name, file);
    if (names.size() > static_cast<std::size_t>(kMaxListedLights))
        throw mi::SyntaxError(file, lights.value.position,
                              std::to_string(names.size()) + " lights listed; at most " +
                                  std::to_string(kMaxListedLights));
    const std::string stage_lights = std::string(kKeyLight) + ", " + kRimLight + ", " + kFillLight + ", " +
                                     kEnvironmentLight;
    std::vector<std::string> on_stage;
    std::string missing;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (std::find(std::begin(kSceneLights), std::end(kSceneLights), names[i]) != std::end(kSceneLights)) {
            on_stage.push_back(names[i]);
            continue;
        }
        if (warnings == nullptr)
            throw mi::SyntaxError(file, lights.value.elements[i].position,
                                  "no light \"" + names[i] + "\" in the preview's scene (its lights: " + stage_lights +
                                      ")");
        missing += (missing.empty() ? "\"" : ", \"") + mi::shown(names[i]) + "\"";
    }
    if (missing.empty())
        return names;
    const std::string where = file + ":" + std::to_string(lights.value.position.line) + ":" +
                              std::to_string(lights.value.position.column);
    if (on_stage.empty()) {
        warnings->push_back(where + ": the instance's lights (" + missing +
                           ") are not on the preview's stage; it renders with the stage's lights (" + stage_lights +
                           ")");
        return std::nullopt;
    }
    warnings->push_back(where + ": " + missing + " not on the preview's stage (its lights: " + stage_lights +
                       "); the instance renders with the rest of its list");
    return on_stage;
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
    SceneFileMaterial read{instance.name, {}, {}};
    read.material = instance_material(instance, scene.file, &read.warnings);
    return read;
}

} // namespace

MaterialSettings instance_material(const mi::ShaderInstance& instance, const std::string& file,
                                   std::vector<std::string>* warnings)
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
            material.lights = light_names(assignment, file, warnings);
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
