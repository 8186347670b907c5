/*
 * Drives a whole run. It reads the declaration and the chosen instances and refuses any two
 * instances that map to one file stem. It then converts each instance and renders its requested
 * files and reports in memory. Each file goes to a StagedOutput, which is committed only after
 * every instance's files are staged. check_interruption is polled before staging, between
 * instances, before each file and before the commit.
 */
#include "run.h"

#include <cctype>
#include <map>

#include "gltf_writer.h"
#include "mtlx_writer.h"
#include "number_text.h"
#include "report.h"
#include "source_material.h"
#include "staged_output.h"

namespace napsheen::convert {

namespace {

// Passed as the generator string to the glTF, GLB and MaterialX writers.
const std::string kGenerator = std::string("napsheen-convert ") + NAPSHEEN_VERSION;

// Builds a line such as "name -> stem: label 0.042 B, label 0.120 C; 2 flags". The trailing comma
// of the last target is overwritten by the semicolon. The flag count includes the source's flags
// and those of every target.
std::string summary(const Conversion& conversion, const std::string& stem)
{
    std::string line = conversion.source.name + " -> " + stem + ":";
    std::size_t flags = conversion.source.flags.size();
    for (const TargetResult& r : conversion.targets) {
        line += std::string(" ") + r.model->label + " " + fixed(r.error, 3) + " " + r.grade->letter + ",";
        flags += r.flags.size();
    }
    line.back() = ';';
    return line + " " + std::to_string(flags) + (flags == 1 ? " flag" : " flags");
}

} // namespace

// For example, "a b/c" becomes "a_b_c", "" becomes "_", and ".x" becomes "_.x". The result is cut
// to 200 characters after the prefix is added.
std::string file_stem(const std::string& instance_name)
{
    std::string stem;
    for (char c : instance_name) {
        const auto u = static_cast<unsigned char>(c);
        stem += std::isalnum(u) != 0 || c == '.' || c == '_' || c == '-' ? c : '_';
    }
    // The '_' is inserted, not substituted, so a stem is never empty and never begins with '.'.
    if (stem.empty() || stem.front() == '.')
        stem.insert(stem.begin(), '_');
    return stem.substr(0, 200);
}

// "1.a-b" becomes "m_1_a_b". name.front() relies on the stem being non-empty, which file_stem
// guarantees.
std::string mtlx_name(const std::string& stem)
{
    std::string name;
    for (char c : stem)
        name += c == '.' || c == '-' ? '_' : c;
    return std::isdigit(static_cast<unsigned char>(name.front())) != 0 ? "m_" + name : name;
}

void run_conversion(const Options& options, std::ostream& out)
{
    const NapSheenDeclaration declaration = read_declaration(options.declaration);
    const std::vector<SourceInstance> sources = read_instances(options.scene, declaration, options.instances);

    // Every stem is checked before any conversion starts. Names such as "a b" and "a_b" share the
    // stem "a_b", and their files would overwrite each other.
    std::map<std::string, std::string> stems; // stem -> instance
    for (const SourceInstance& source : sources) {
        const std::string stem = file_stem(source.name);
        const auto [at, added] = stems.emplace(stem, source.name);
        if (!added)
            throw InputError(source.file + ":" + std::to_string(source.line) + ":" + std::to_string(source.column) +
                             ": instances \"" + at->second + "\" and \"" + source.name +
                             "\" would write the same files (" + stem + ".*): convert them in separate runs");
    }

    check_interruption();
    StagedOutput staged(options.output);
    std::size_t written = 0;
    for (const SourceInstance& source : sources) {
        check_interruption();
        const Conversion conversion = convert_instance(source, options.fit);
        const std::string stem = file_stem(source.name);
        // outputs is filled with every file of this instance, reports included, before the reports
        // are rendered. Each report therefore names itself and its sibling.
        ReportContext context{options.fit, {}};
        std::vector<std::pair<std::string, std::string>> files;
        if (options.gltf)
            files.emplace_back(stem + ".gltf", gltf_text(conversion, kGenerator));
        if (options.glb)
            files.emplace_back(stem + ".glb", glb_bytes(conversion, kGenerator));
        if (options.mtlx)
            files.emplace_back(stem + ".mtlx",
                               mtlx_document(conversion, options.mtlx_models, mtlx_name(stem), kGenerator));
        for (const auto& file : files)
            context.outputs.push_back(file.first);
        if (options.report) {
            context.outputs.push_back(stem + ".report.txt");
            context.outputs.push_back(stem + ".report.json");
            files.emplace_back(stem + ".report.txt", report_text(conversion, context));
            files.emplace_back(stem + ".report.json", report_json(conversion, context));
        }
        for (const auto& [name, bytes] : files) {
            check_interruption();
            staged.write(name, bytes);
            ++written;
        }
        if (!options.quiet)
            out << summary(conversion, stem) << std::endl;
    }
    check_interruption();
    // Committed once, after every instance, so an error or an interruption in the loop comes
    // before anything is committed.
    staged.commit();
    if (!options.quiet)
        out << "wrote " << written << (written == 1 ? " file" : " files") << " to " << staged.folder() << "/\n";
}

} // namespace napsheen::convert
