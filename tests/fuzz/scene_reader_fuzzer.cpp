// libFuzzer target: every input is a scene file, read as the preview's --mi
// and the package tool read theirs. Whatever the bytes, reading ends in a
// scene or in a SyntaxError whose message is one line of bounded length,
// placed inside the text. Every instance is checked against its shader's
// declaration (the file's own, else the shipped napSheen.mi for napSheen),
// and the values that pass are written back as the preview writes them and
// read again to the same bits. A broken rule prints what broke and aborts,
// so the input is kept as a crash.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scene_language/scene_file.h"
#include "scene_language/value_conversion.h"
#include "scene_language/value_text.h"

namespace {

namespace mi = napsheen::mi;

const char* const kFile = "fuzzed.mi";

[[noreturn]] void broken(const std::string& rule, const std::string& detail)
{
    std::cerr << "the scene-language reader broke a rule: " << rule << "\n  " << detail.substr(0, 2000) << '\n';
    std::abort();
}

const mi::Declaration* shipped_declaration()
{
    static const mi::SceneFile* const shipped = new mi::SceneFile(mi::read_scene_file(NAPSHEEN_DECLARATION));
    return shipped->declaration("napSheen");
}

// One line, the problem within its bound, the place inside the text (or
// just past its end).
void check_error(const mi::SyntaxError& error, std::string_view text)
{
    const std::string message = error.what();
    if (message.find('\n') != std::string::npos)
        broken("a message is one line", message);
    if (error.problem().size() > mi::kLongestProblem + 3)
        broken("a message's problem is at most kLongestProblem bytes and \"...\"", message);
    if (message.rfind(std::string(kFile) + ":", 0) != 0)
        broken("a message names the file", message);
    const long lines = 1 + static_cast<long>(std::count(text.begin(), text.end(), '\n'));
    const mi::SourcePosition at = error.position();
    if (at.line < 1 || at.line > lines || at.column < 1 || static_cast<std::size_t>(at.column) > text.size() + 1)
        broken("a message's place is inside the text", message + " (" + std::to_string(lines) + " lines)");
}

// A value of one of the preview's kinds, as its bits.
std::optional<std::vector<float>> converted(const mi::Type& type, const mi::Value& value, const std::string& name)
{
    if (type.array || value.kind == mi::Value::Kind::connection)
        return std::nullopt;
    switch (type.base) {
    case mi::BaseType::scalar:
        return std::vector<float>{mi::to_scalar(value, name, kFile)};
    case mi::BaseType::color: {
        const mi::Color c = mi::to_color(value, name, kFile);
        return std::vector<float>{c.r, c.g, c.b, c.a};
    }
    case mi::BaseType::integer:
        return std::vector<float>{static_cast<float>(mi::to_integer(value, name, kFile))};
    default:
        return std::nullopt;
    }
}

std::string written(const mi::Type& type, const mi::Value& value, const std::string& name)
{
    switch (type.base) {
    case mi::BaseType::scalar:
        return mi::scalar_text(mi::to_scalar(value, name, kFile));
    case mi::BaseType::color:
        return mi::color_text(mi::to_color(value, name, kFile));
    default:
        return std::to_string(mi::to_integer(value, name, kFile));
    }
}

bool same_bits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// The instance's scalars, colours and integers written as the preview writes
// them read back to the same bits, under the same names.
void check_written_back(const mi::Declaration& declaration, const mi::ShaderInstance& instance)
{
    std::vector<std::pair<std::string, std::string>> fields;
    std::vector<std::vector<float>> values;
    for (const mi::Assignment& assignment : instance.parameters) {
        const mi::Parameter* parameter = declaration.parameter(assignment.name);
        if (const auto bits = converted(parameter->type, assignment.value, assignment.name)) {
            fields.emplace_back(assignment.name, written(parameter->type, assignment.value, assignment.name));
            values.push_back(*bits);
        }
    }
    const std::string text = mi::instance_text(instance.name, instance.shader, fields);
    const mi::SceneFile again = mi::parse_scene(text, "written.mi");
    if (again.instances.size() != 1 || again.instances.front().name != instance.name ||
        again.instances.front().shader != instance.shader)
        broken("an instance written reads back with its names", text);
    const mi::ShaderInstance& read = again.instances.front();
    if (read.parameters.size() != fields.size())
        broken("an instance written reads back with its parameters", text);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const mi::Parameter* parameter = declaration.parameter(read.parameters[i].name);
        if (read.parameters[i].name != fields[i].first || parameter == nullptr ||
            !same_bits(*converted(parameter->type, read.parameters[i].value, fields[i].first), values[i]))
            broken("a value written reads back to the same bits", fields[i].first + " " + fields[i].second);
    }
}

void check_instances(const mi::SceneFile& scene, std::string_view text)
{
    for (const mi::ShaderInstance& instance : scene.instances) {
        const mi::Declaration* declaration = scene.declaration(instance.shader);
        if (declaration == nullptr && instance.shader == "napSheen")
            declaration = shipped_declaration();
        if (declaration == nullptr)
            continue;
        try {
            mi::check_instance(*declaration, instance, kFile);
        } catch (const mi::SyntaxError& error) {
            check_error(error, text);
            continue;
        }
        check_written_back(*declaration, instance);
    }
    for (const mi::Declaration& declaration : scene.declarations)
        for (const mi::Parameter& parameter : declaration.parameters)
            if (parameter.default_value) {
                try {
                    mi::check_value(parameter.type, *parameter.default_value, parameter.name, kFile);
                } catch (const mi::SyntaxError& error) {
                    check_error(error, text);
                }
            }
}

} // namespace

// Reads the shipped declaration before the first input, so that libFuzzer
// counts its coverage from the start.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    if (shipped_declaration() == nullptr)
        broken("the shipped declaration declares napSheen", NAPSHEEN_DECLARATION);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        check_instances(mi::parse_scene(text, kFile), text);
    } catch (const mi::SyntaxError& error) {
        check_error(error, text);
    }
    return 0;
}
