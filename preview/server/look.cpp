/*
 * Turns a look, the page's list of setting names and values, into the program's options, checking
 * each setting against the page. Unknown or repeated keys, file choices the server does not offer,
 * counts or sizes above the page's controls, and material values past their declared limits each
 * throw SettingFailure naming the setting. The checked options then give the look's warnings, the
 * keys under which scenes and images are cached, and the look as command-line arguments.
 */
#include "server/look.h"

#include <algorithm>

#include "command_line/coordinate_warnings.h"
#include "command_line/flag_warnings.h"
#include "command_line/likely_mistakes.h"
#include "command_line/settings.h"
#include "material/declared_limits.h"
#include "material/presets.h"
#include "stage/obj_mesh.h"

namespace preview {

namespace {

// Every key a setting of the page's, and none given twice.
void check_keys(const Look& look)
{
    for (std::size_t i = 0; i < look.size(); ++i) {
        const std::string& key = look[i].first;
        const Setting* row = setting_named(key);
        if (row == nullptr || !row->page)
            throw SettingFailure(key, "'" + key + "' is not a setting of the page");
        // Compares each key with every earlier one, so the first repeat found is the one reported.
        for (std::size_t j = 0; j < i; ++j)
            if (look[j].first == key)
                throw SettingFailure(key, key + " is given twice");
    }
}

// A count or a size beyond the page's control: more work than one request may ask.
void check_cap(const Setting& row, const Options& options)
{
    const PageControl& page = *row.page;
    // The page control's high bound, as an integer, is the cap.
    const int most = static_cast<int>(page.high);
    if (page.widget == Widget::count) {
        const std::string value = row.current(options);
        // The applied value is read back as text and parsed; e.g. a cap of 64 refuses 65.
        if (std::stoi(value) > most)
            throw SettingFailure(row.name, row.name + ": " + value + " is more than the page renders; at most " +
                                          std::to_string(most));
    } else if (page.widget == Widget::size) {
        // Both sides are checked against the one cap; e.g. 1024x256 fails a cap of 512.
        if (options.scene.width > most || options.scene.height > most)
            throw SettingFailure(row.name, row.name + ": " + std::to_string(options.scene.width) + "x" +
                                          std::to_string(options.scene.height) +
                                          " is larger than the page renders; at most " + std::to_string(most) +
                                          " pixels a side");
    }
}

} // namespace

Look with_paths(Look look, const ServedFiles& files)
{
    for (const char* key : kFileSettings) {
        const std::string* path = files.given_file(key);
        const auto given = std::find_if(look.begin(), look.end(), [key](const auto& e) { return e.first == key; });
        // A file setting the look leaves out defaults to the served file when there is one, and to
        // no file otherwise.
        const std::string choice = given == look.end() ? (path->empty() ? kNoFile : kGivenFile) : given->second;
        if (choice != kNoFile && !(choice == kGivenFile && !path->empty()))
            throw SettingFailure(key, std::string(key) + ": '" + choice + "' is not a file the page offers (" + kNoFile +
                                          (path->empty() ? "" : std::string(", or ") + kGivenFile +
                                                                    ": the one given to --serve") +
                                          ")");
        // The client's value is removed and, for the given file, replaced by the served path, so
        // later steps only ever see that path or nothing.
        if (given != look.end())
            look.erase(given);
        if (choice == kGivenFile)
            look.emplace_back(key, *path);
    }
    return look;
}

Options options_for_look(const Look& asked, const ServedFiles& files)
{
    check_keys(asked);
    // Keys are checked before paths are filled in, so a repeated file key is refused rather than
    // half applied.
    const Look look = with_paths(asked, files);
    Options options = default_options();
    apply_settings(
        options,
        [&look](const Setting& row) -> const std::string* {
            for (const auto& [key, value] : look)
                if (key == row.name)
                    return &value;
            return nullptr;
        });
    // Caps are checked on the applied options, so each value is judged in the form the renderer
    // receives.
    for (const Setting& row : settings())
        if (row.page)
            check_cap(row, options);
    if (const std::optional<FieldProblem> problem = declared_limit_problem(options.material.values)) {
        // Drops the flag's first two characters to name the setting as the page does.
        const std::string key = field_flag(problem->field).substr(2);
        throw SettingFailure(key, key + ": " + problem->message);
    }
    options.quiet = true;
    return options;
}

Options print_options_for_look(const Look& look, const ServedFiles& files)
{
    Options options = options_for_look(look, files);
    options.print_mi = true;
    // With no preset chosen, the first preset's name is used.
    options.instance = options.preset.empty() ? presets().front().name : options.preset;
    return options;
}

std::vector<std::string> look_warnings(const Look& look, const ServedFiles& files, const ModelHasUvs& model_has_uvs)
{
    Options options = options_for_look(look, files);
    // Every key the look names counts as a given flag, so warnings about flags without effect
    // cover the look's choices.
    for (const auto& entry : look)
        options.given_flags.push_back("--" + entry.first);
    std::vector<std::string> lines = flags_without_effect(options);
    const std::string& model = options.scene.stage.mesh;
    for (std::string& line : missing_coordinates_warnings(options, [&] {
             // With no cached answer supplied, the model file is read here.
             return model_has_uvs ? model_has_uvs(model) : !read_obj_mesh(model).uv_triangles.empty();
         }))
        lines.push_back(std::move(line));
    for (std::string& line : likely_mistakes(options))
        lines.push_back(std::move(line));
    return lines;
}

// One name=value line per scene setting, in the settings' order, so equal scenes give equal keys
// and a material edit leaves the key unchanged.
std::string scene_key(const Options& options)
{
    std::string text;
    for (const Setting& row : settings())
        if (row.part == Part::scene)
            text.append(row.name).append("=").append(row.current(options)).push_back('\n');
    return text;
}

// Leaves out display settings and passes, so requests that differ only in passes share a key and
// PassCache adds to the same sums.
std::string image_key(const Options& options)
{
    std::string text;
    for (const Setting& row : settings())
        if (row.part != Part::display && row.name != "passes")
            text.append(row.name).append("=").append(row.current(options)).push_back('\n');
    return text;
}

std::vector<std::string> look_arguments(const Look& look)
{
    std::vector<std::string> arguments;
    arguments.reserve(look.size());
    for (const auto& [key, value] : look) {
        std::string argument = "--";
        argument.append(key).append("=").append(value);
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

} // namespace preview
