#include "material/declaration_defaults.h"

#include <unistd.h>

#include <climits>
#include <filesystem>

#include "material/material.h"
#include "scene_language/scene_file.h"
#include "scene_language/value_conversion.h"
#include "util/failure.h"

namespace preview {

namespace {

namespace mi = napsheen::mi;

std::string executable_folder()
{
    char executable[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", executable, sizeof executable - 1);
    if (length <= 0)
        return "";
    const std::string path(executable, static_cast<std::size_t>(length));
    return path.substr(0, path.rfind('/') + 1);
}

// The whole file, which holds the declaration.
mi::SceneFile read_declaration()
{
    const std::string path = declaration_path();
    try {
        mi::SceneFile scene = mi::read_scene_file(path);
        if (scene.declaration("napSheen") == nullptr)
            throw mi::SyntaxError(path, scene.end, "no declaration of napSheen in the file");
        return scene;
    } catch (const mi::SyntaxError& error) {
        throw Failure(std::string("the shader's declaration: ") + error.what());
    } catch (const std::runtime_error& error) {
        throw Failure(std::string("the shader's declaration: ") + error.what());
    }
}

FieldValue declared_value(const mi::Parameter& parameter, int field, const std::string& file)
{
    const mi::Value& value = *parameter.default_value;
    switch (kRecordFields[field].kind) {
    case FieldKind::color: {
        const mi::Color c = mi::to_color(value, parameter.name, file);
        return miColor{c.r, c.g, c.b, c.a};
    }
    case FieldKind::scalar:
        return mi::to_scalar(value, parameter.name, file);
    default:
        return mi::to_integer(value, parameter.name, file);
    }
}

} // namespace

std::string declaration_path()
{
    const std::string installed = executable_folder() + "napSheen.mi";
    std::error_code error;
    return std::filesystem::is_regular_file(installed, error) ? installed : NAPSHEEN_DECLARATION;
}

const mi::SceneFile& declaration_file()
{
    static const mi::SceneFile file = read_declaration();
    return file;
}

const mi::Declaration& shader_declaration() { return *declaration_file().declaration("napSheen"); }

napSheen_params declared_defaults()
{
    const mi::Declaration& declaration = shader_declaration();
    const std::string file = declaration_path();
    napSheen_params values{};
    for (int field = 0; field < kFieldCount; ++field) {
        if (!is_parameter(field))
            continue;
        const mi::Parameter* parameter = declaration.parameter(kRecordFields[field].name);
        if (parameter == nullptr)
            throw Failure("the shader's declaration: " + file + " declares no parameter " + kRecordFields[field].name);
        if (!parameter->default_value)
            throw Failure(std::string("the shader's declaration: ") +
                          mi::SyntaxError(file, parameter->position, parameter->name + " has no default").what());
        try {
            set_field(values, field, declared_value(*parameter, field, file));
        } catch (const mi::SyntaxError& error) {
            throw Failure(std::string("the shader's declaration: ") + error.what());
        }
    }
    return values;
}

} // namespace preview
