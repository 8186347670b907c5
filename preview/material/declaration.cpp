#include "material/declaration.h"

#include <cctype>
#include <filesystem>

#include "material/material.h"
#include "scene_language/value_conversion.h"
#include "util/executable.h"
#include "util/failure.h"

namespace preview {

namespace {

namespace mi = napsheen::mi;

// NAME beside this executable, or the source tree's file named at build time.
std::string installed_or_built(const char* name, const char* built)
{
    const std::string installed = beside_executable(name);
    std::error_code error;
    return std::filesystem::is_regular_file(installed, error) ? installed : built;
}

mi::DocumentedShader read_declaration()
{
    try {
        return mi::read_documented_shader(declaration_path(), "napSheen");
    } catch (const std::runtime_error& error) { // a SyntaxError names the file, line and column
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

std::string declaration_path() { return installed_or_built("napSheen.mi", NAPSHEEN_DECLARATION); }

std::string presets_path() { return installed_or_built("napSheen_presets.mi", NAPSHEEN_PRESETS); }

const mi::DocumentedShader& declaration()
{
    static const mi::DocumentedShader documented = read_declaration();
    return documented;
}

const mi::Declaration& shader_declaration() { return *declaration().declaration; }

const mi::DocumentedParameter& declared_parameter(int field)
{
    const mi::DocumentedParameter* parameter = declaration().parameter(kRecordFields[field].name);
    if (parameter == nullptr)
        throw Failure("the shader's declaration: " + declaration_path() + " declares no parameter " +
                      kRecordFields[field].name);
    return *parameter;
}

napSheen_params declared_defaults()
{
    const std::string file = declaration_path();
    napSheen_params values{};
    for (int field = 0; field < kFieldCount; ++field) {
        if (!is_parameter(field))
            continue;
        const mi::Parameter& parameter = *declared_parameter(field).parameter;
        if (!parameter.default_value)
            throw Failure(std::string("the shader's declaration: ") +
                          mi::SyntaxError(file, parameter.position, parameter.name + " has no default").what());
        try {
            set_field(values, field, declared_value(parameter, field, file));
        } catch (const mi::SyntaxError& error) {
            throw Failure(std::string("the shader's declaration: ") + error.what());
        }
    }
    return values;
}

std::string parameter_help(int field)
{
    const mi::DocumentedParameter& parameter = declared_parameter(field);
    std::string help = mi::summary(parameter.description);
    if (!help.empty() && help.back() == '.')
        help.pop_back();
    if (!help.empty())
        help[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(help[0])));
    const std::string range = mi::range_text(parameter);
    return range.empty() ? help : help + " (" + range + ")";
}

} // namespace preview
