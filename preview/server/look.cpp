#include "server/look.h"

#include <algorithm>

#include "material/declared_limits.h"
#include "material/material.h"
#include "render/material_instance.h"
#include "server/look_keys.h"
#include "stage/scene_setup.h"

namespace preview {

namespace {

// The key a command-line message names ("--spp: ..."), when the look has it.
std::string named_key(const std::string& message, const Look& look)
{
    if (message.rfind("--", 0) != 0)
        return "";
    const std::size_t end = message.find_first_of(": ", 2);
    std::string key = message.substr(2, end == std::string::npos ? std::string::npos : end - 2);
    for (const auto& entry : look)
        if (entry.first == key)
            return key;
    return "";
}

// The first key that the command line refuses on its own.
std::string failing_key(const Look& look)
{
    for (const auto& entry : look) {
        try {
            parse_arguments(look_arguments({entry}));
        } catch (const Failure&) {
            return entry.first;
        }
    }
    return "look";
}

} // namespace

LookError look_error(const Failure& failure, const Look& look)
{
    std::string key = named_key(failure.what(), look);
    if (key.empty())
        key = failing_key(look);
    return LookError(key, failure.what());
}

namespace {

void check_keys(const Look& look)
{
    for (std::size_t i = 0; i < look.size(); ++i) {
        const std::string& key = look[i].first;
        if (!is_look_key(key))
            throw LookError(key, "'" + key + "' is not a setting of the page");
        for (std::size_t j = 0; j < i; ++j)
            if (look[j].first == key)
                throw LookError(key, key + " is given twice");
    }
}

void check_count(const char* key, int value)
{
    const LookKey* row = look_key(key);
    if (value > static_cast<int>(row->high))
        throw LookError(key, std::string(key) + ": " + std::to_string(value) + " is more than the page renders; at most " +
                                 std::to_string(static_cast<int>(row->high)));
}

void check_caps(const Options& options)
{
    if (options.scene.width > kMostServedSide || options.scene.height > kMostServedSide)
        throw LookError("size", "size: " + std::to_string(options.scene.width) + "x" +
                                    std::to_string(options.scene.height) + " is larger than the page renders; at most " +
                                    std::to_string(kMostServedSide) + " pixels a side");
    check_count("spp", options.samples_per_pixel);
    check_count("area-samples", options.scene.area_samples);
    check_count("gather-samples", options.scene.gather_samples);
    check_count("environment-samples", options.scene.environment_samples);
}

Options parsed(const Look& look, const std::vector<std::string>& arguments)
{
    check_keys(look);
    try {
        std::optional<Options> options = parse_arguments(arguments);
        if (!options || options->mode != Mode::render)
            throw LookError("look", "the look does not describe one image");
        return *options;
    } catch (const LookError&) {
        throw;
    } catch (const Failure& failure) {
        throw look_error(failure, look);
    }
}

} // namespace

bool is_look_key(const std::string& key)
{
    if (key == "preset" || key == "lights" || look_key(key) != nullptr)
        return true;
    const int field = parameter_field(key);
    return field >= 0 && field_flag(field) == "--" + key;
}

std::string scene_key(const Look& look)
{
    Look scene;
    for (const auto& entry : look) {
        const std::string& key = entry.first;
        if (key != "preset" && key != "lights" && key != "spp" && parameter_field(key) < 0)
            scene.push_back(entry);
    }
    std::sort(scene.begin(), scene.end());
    std::string text;
    for (const std::string& argument : look_arguments(scene))
        text.append(argument).push_back('\n');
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

Options options_for_look(const Look& look, LightNames light_names)
{
    Options options = parsed(look, look_arguments(look));
    check_caps(options);
    if (const std::optional<FieldProblem> problem = declared_limit_problem(options.material.values)) {
        const std::string key = field_flag(problem->field).substr(2);
        throw LookError(key, key + ": " + problem->message);
    }
    try {
        // The light names of --lights and --link, checked as a render checks them.
        if (light_names == LightNames::checked) {
            const MaterialInstance checked(options.material, build_scene(options.scene));
        }
    } catch (const Failure& failure) {
        throw look_error(failure, look);
    }
    options.quiet = true;
    return options;
}

Options print_options_for_look(const Look& look)
{
    options_for_look(look);
    std::vector<std::string> arguments = look_arguments(look);
    arguments.emplace_back("--print-mi");
    return parsed(look, arguments);
}

} // namespace preview
