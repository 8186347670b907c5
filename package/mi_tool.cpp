// napsheen-mi: the package's uses of the declaration.
//
//   napsheen-mi instances DECLARATION SCENE
//       checks every napSheen instance of SCENE against the declaration of
//       napSheen in DECLARATION and prints their names, one a line
//   napsheen-mi parameters DECLARATION
//       prints the names of napSheen's parameters, one a line
//   napsheen-mi fill DECLARATION TEMPLATE
//       prints TEMPLATE with @parameters@ replaced by the parameter table,
//       filled from the declaration (documented_shader.h)
//   napsheen-mi section DECLARATION FILE [--write]
//       checks that the parameter table between FILE's marker lines is the
//       declaration's, without the details (exit 1 when not), or writes it
//       there
//
// A problem is one line naming FILE:LINE:COLUMN on standard error, exit 2.
#include <fstream>
#include <iostream>
#include <sstream>

#include "documented_shader.h"
#include "scene_language/scene_file.h"
#include "scene_language/value_conversion.h"

namespace {

namespace mi = napsheen::mi;

const char* const kShader = "napSheen";
const char* const kPlaceholder = "@parameters@";
const char* const kSectionBegin = "<!-- parameters: filled from shader/napSheen.mi by `make docs-parameters` -->";
const char* const kSectionEnd = "<!-- end of parameters -->";

struct Usage : std::runtime_error {
    using std::runtime_error::runtime_error;
};

int list_instances(const std::string& declaration, const std::string& scene_path)
{
    const mi::DocumentedShader declared = mi::read_documented_shader(declaration, kShader);
    const mi::SceneFile scene = mi::read_scene_file(scene_path);
    std::string names;
    for (const mi::ShaderInstance& instance : scene.instances)
        if (instance.shader == kShader) {
            mi::check_instance(*declared.declaration, instance, scene_path);
            names += instance.name + '\n';
        }
    if (names.empty())
        throw mi::SyntaxError(scene_path, scene.end, "no napSheen instance in the file");
    std::cout << names;
    return 0;
}

int list_parameters(const std::string& declaration)
{
    for (const mi::DocumentedParameter& p : mi::read_documented_shader(declaration, kShader).parameters)
        std::cout << p.parameter->name << '\n';
    return 0;
}

std::string read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int fill(const std::string& declaration, const std::string& template_path)
{
    std::string text = read_text(template_path);
    const std::size_t at = text.find(kPlaceholder);
    if (at == std::string::npos)
        throw std::runtime_error(template_path + ": no " + kPlaceholder + " to fill");
    text.replace(at, std::string(kPlaceholder).size(),
                 mi::parameter_table(mi::read_documented_shader(declaration, kShader)));
    std::cout << text;
    return 0;
}

int section(const std::string& declaration, const std::string& path, bool write)
{
    const std::string text = read_text(path);
    const std::size_t begin = text.find(kSectionBegin);
    const std::size_t end = text.find(kSectionEnd);
    if (begin == std::string::npos || end == std::string::npos || end < begin)
        throw std::runtime_error(path + ": no parameter section (the lines " + kSectionBegin + " and " + kSectionEnd +
                                 ")");
    const std::size_t from = begin + std::string(kSectionBegin).size() + 1;
    const std::string wanted =
        "\n" + mi::parameter_table(mi::read_documented_shader(declaration, kShader), mi::Details::left_out) + "\n";
    if (text.compare(from, end - from, wanted) == 0)
        return 0;
    if (!write) {
        std::cerr << "napsheen-mi: " << path << ": the parameter table is not the declaration's; "
                  << "`make docs-parameters` writes it again\n";
        return 1;
    }
    std::ofstream(path, std::ios::binary) << text.substr(0, from) << wanted << text.substr(end);
    return 0;
}

int run(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "instances")
        return list_instances(args[1], args[2]);
    if (args.size() == 2 && args[0] == "parameters")
        return list_parameters(args[1]);
    if (args.size() == 3 && args[0] == "fill")
        return fill(args[1], args[2]);
    if ((args.size() == 3 || (args.size() == 4 && args[3] == "--write")) && args[0] == "section")
        return section(args[1], args[2], args.size() == 4);
    throw Usage("usage: napsheen-mi instances DECLARATION SCENE | parameters DECLARATION | "
                "fill DECLARATION TEMPLATE | section DECLARATION FILE [--write]");
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "napsheen-mi: " << error.what() << '\n';
        return 2;
    }
}
