#include "material/presets.h"

#include "documented_shader.h"
#include "material/declaration.h"
#include "material/scene_file_material.h"
#include "scene_language/scene_file.h"
#include "util/failure.h"

namespace preview {

namespace {

namespace mi = napsheen::mi;

std::vector<Preset> read_presets()
{
    const std::string path = presets_path();
    try {
        const std::vector<std::string> lines = mi::read_lines(path);
        const mi::SceneFile scene = mi::read_scene_file(path);
        std::vector<Preset> read;
        for (const mi::ShaderInstance& instance : scene.instances) {
            if (instance.shader != "napSheen")
                continue;
            const MaterialSettings material = instance_material(instance, path);
            if (material.lights)
                throw mi::SyntaxError(path, instance.position,
                                      "preset \"" + instance.name + "\" sets a light list; presets leave the lights "
                                                                    "to the scene");
            read.push_back({instance.name, mi::comment_above(lines, instance.position.line), material.values});
        }
        if (read.empty())
            throw mi::SyntaxError(path, scene.end, "no napSheen instance in the file");
        return read;
    } catch (const std::runtime_error& error) { // a SyntaxError names the file, line and column
        throw Failure(std::string("the presets: ") + error.what());
    }
}

} // namespace

const std::vector<Preset>& presets()
{
    static const std::vector<Preset> all = read_presets();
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
        names += (names.empty() ? "" : ", ") + preset.name;
    return names;
}

} // namespace preview
