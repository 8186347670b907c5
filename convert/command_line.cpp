#include "command_line.h"

#include <charconv>
#include <cmath>
#include <iostream>

#include <CLI/CLI.hpp>

#include "source_material.h"

namespace napsheen::convert {

namespace {

const char* const kDescription =
    "Carries napSheen instances of a scene file to glTF 2.0 and MaterialX: fits each standard's sheen to the "
    "material and writes, per instance, NAME.gltf, NAME.glb, NAME.mtlx and a report (NAME.report.txt and "
    ".json) with the fitted values, the error, the error per light, the lobes, a grade and flags.";

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

double number(const std::string& flag, const std::string& text)
{
    double value = 0.0;
    const char* begin = text.data() + (!text.empty() && text.front() == '+' ? 1 : 0);
    const auto [stop, error] = std::from_chars(begin, text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || stop != text.data() + text.size() || !std::isfinite(value))
        throw InputError(flag + ": '" + text + "' is not a number");
    return value;
}

WeightedLight studio_light(const std::string& text)
{
    const std::vector<std::string> parts = split(text, ',');
    if (parts.size() < 2 || parts.size() > 3)
        throw InputError("--light: '" + text + "': expected ANGLE,ELEVATION or ANGLE,ELEVATION,WEIGHT (degrees)");
    WeightedLight light{number("--light", parts[0]), number("--light", parts[1]),
                        parts.size() == 3 ? number("--light", parts[2]) : 1.0};
    if (std::fabs(light.angle_degrees) > 360.0)
        throw InputError("--light: angle " + parts[0] + " is outside -360 to 360 degrees");
    if (std::fabs(light.elevation_degrees) > 90.0)
        throw InputError("--light: elevation " + parts[1] + " is outside -90 to 90 degrees");
    if (!(light.weight > 0.0))
        throw InputError("--light: weight " + parts[2] + " is not above 0");
    return light;
}

void apply_formats(const std::string& text, Options& options)
{
    options.gltf = options.glb = options.mtlx = options.report = false;
    for (const std::string& format : split(text, ',')) {
        if (format == "gltf")
            options.gltf = true;
        else if (format == "glb")
            options.glb = true;
        else if (format == "mtlx")
            options.mtlx = true;
        else if (format == "report")
            options.report = true;
        else
            throw InputError("--formats: no format '" + format + "' (the formats: gltf, glb, mtlx, report)");
    }
}

std::vector<MtlxModel> mtlx_models(const std::string& text)
{
    std::vector<MtlxModel> models;
    for (const std::string& name : split(text, ',')) {
        MtlxModel model{};
        if (name == "open_pbr_surface" || name == "open_pbr")
            model = MtlxModel::open_pbr_surface;
        else if (name == "standard_surface")
            model = MtlxModel::standard_surface;
        else if (name == "gltf_pbr")
            model = MtlxModel::gltf_pbr;
        else
            throw InputError("--mtlx: no shading model '" + name +
                             "' (the models: open_pbr_surface, standard_surface, gltf_pbr)");
        bool listed = false;
        for (MtlxModel m : models)
            listed = listed || m == model;
        if (!listed)
            models.push_back(model);
    }
    return models;
}

} // namespace

std::optional<Options> parse_command_line(int argc, const char* const* argv)
{
    CLI::App app(kDescription, "napsheen-convert");
    Options options;
    std::string formats = "gltf,glb,mtlx,report", models = "open_pbr_surface";
    std::vector<std::string> lights;
    app.add_option("scene", options.scene, "the scene file (.mi) with napSheen instances")->required();
    app.add_option("--instance", options.instances, "an instance to convert (default: every napSheen instance)")
        ->take_all();
    app.add_option("-o,--output", options.output, "the folder to write into, made when missing (default: out)");
    app.add_option("--formats", formats, "what to write: gltf, glb, mtlx, report (default: all)");
    app.add_option("--mtlx", models,
                   "the MaterialX shading models: open_pbr_surface, standard_surface, gltf_pbr (default: "
                   "open_pbr_surface)");
    app.add_option("--light", lights,
                   "fit to a sphere under a studio's light instead of every direction: ANGLE,ELEVATION[,WEIGHT] in "
                   "degrees from the camera, to its left and up (the preview's placement); repeat for more")
        ->take_all();
    app.add_option("--samples", options.fit.samples,
                   "(view, light) pairs of the stated distribution (default 30000; 1000 to 1000000)");
    app.add_option("--declaration", options.declaration, "napSheen's declaration (default: the installed napSheen.mi)");
    app.add_flag("-q,--quiet", options.quiet, "no line per instance");
    app.set_version_flag("--version", std::string("napsheen-convert ") + NAPSHEEN_VERSION);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return std::nullopt;
    } catch (const CLI::CallForVersion&) {
        std::cout << app.version() << '\n';
        return std::nullopt;
    } catch (const CLI::ParseError& error) {
        throw InputError(std::string(error.what()) + " (napsheen-convert --help lists the flags)");
    }
    apply_formats(formats, options);
    options.mtlx_models = mtlx_models(models);
    for (const std::string& light : lights)
        options.fit.studio_lights.push_back(studio_light(light));
    if (options.fit.samples < 1000 || options.fit.samples > 1000000)
        throw InputError("--samples: " + std::to_string(options.fit.samples) + " is outside 1000 to 1000000");
    return options;
}

} // namespace napsheen::convert
