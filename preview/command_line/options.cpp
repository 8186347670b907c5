#include "command_line/options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <iostream>
#include <thread>

#include "command_line/flag_suggestion.h"
#include "command_line/stage_options.h"
#include "image/text.h"
#include "material/declaration.h"
#include "material/patterns.h"
#include "material/presets.h"
#include "material/scene_file_material.h"
#include "render/loaded_shader.h"
#include "util/failure.h"
#include "util/values.h"

namespace preview {

namespace {

constexpr int kSwatchSize = 160;
// Caps on the sample counts: beyond them a render would not end in a working day.
constexpr int kMostSamplesPerPixel = 4096;
constexpr int kMostAreaSamples = 1024;
constexpr int kMostGatherSamples = 1024;

// Flag texts as given; parsed after CLI11 has matched them, so every
// malformed value gets a message of ours that names the flag.
struct LightTexts {
    std::string type, angle, elevation, intensity, color;
};

struct Texts {
    std::string output, library, font, size, spp, threads, preset, lights, links;
    std::string light_size, area_samples, gather_samples, sky;
    std::array<std::string, kFieldCount> fields;
    std::vector<std::string> connections, sweeps;
    LightTexts key, rim, fill;
    StageTexts stage;
    bool quiet = false, albedo = false;
    std::string mi, instance; // scene files
    bool print_mi = false, list_presets = false;
    bool serve = false; // the web page
    std::string port, address;
};

const char* const kFooter = R"(
Lights: the stage has a key, a rim and a fill light, each 'area' (a square of
--light-size, --area-samples samples per shading call), 'point', 'distant' or
'off', and the environment (the studio's soft boxes, or --environment),
sampled as a light too. A light stands on a sphere around the cloth, placed
from the camera's direction: --key-angle 0 --key-elevation 0 puts the key
light in line with the camera, where the retro-reflective sheen is
brightest. Intensity is the light delivered at the cloth's centre.

Light lists: --lights names the record's light array (default: every scene
light). --light-mode 1 keeps those listed lights that the cloth is linked to
(--link, default: every scene light); --light-mode 2 uses every scene light
that the list does not name.

Connections: --connect FIELD=PATTERN[:VALUE] serves the field through
mi_phen_eval from a pattern (checker, stripes or gradient) on the cloth,
between the field's value and VALUE (default: a fifth of the field's value).

Output: .png is 8-bit sRGB after a tone map (linear up to 0.8, then a smooth
shoulder towards 1; NaN shows magenta); .exr is linear 32-bit float: RGB the
picture, A 1, and the cloth alone as a layer premultiplied by its coverage
(cloth.R, cloth.G, cloth.B, cloth.A). Both hold the material's parameters and
the command line. Only the folder out/ is made when missing. Ctrl-C leaves no
file behind.

Caps: --spp at most 4096, --area-samples and --gather-samples at most 1024,
so that a typo does not start a render without end.)";

std::string field_type(int field)
{
    switch (kRecordFields[field].kind) {
    case FieldKind::color:
        return "R,G,B[,A]";
    case FieldKind::scalar:
        return "X";
    default:
        return "N";
    }
}

void add_light_flags(CLI::App& app, const std::string& name, LightTexts& texts)
{
    const std::string group = "Light set-up";
    app.add_option("--" + name, texts.type, "the " + name + " light: area, point, distant or off")
        ->type_name("TYPE")->group(group);
    app.add_option("--" + name + "-angle", texts.angle, "degrees around the cloth from the camera, to the left")
        ->type_name("DEGREES")
        ->group(group);
    app.add_option("--" + name + "-elevation", texts.elevation, "degrees above the camera's elevation")
        ->type_name("DEGREES")->group(group);
    app.add_option("--" + name + "-intensity", texts.intensity, "light delivered at the cloth's centre")
        ->type_name("X")->group(group);
    app.add_option("--" + name + "-color", texts.color, "colour")
        ->type_name("R,G,B")->group(group);
}

void define_flags(CLI::App& app, Texts& t)
{
    // A flag given twice takes its last value, so a later flag overrides an earlier one.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("-o,--output", t.output,
                   "image file, .png or .exr (default out/preview.png, out/sweep.png, out/albedo.png); "
                   "its folder must exist, but for out/, which is made when missing")
        ->type_name("PATH");
    app.add_option("--size", t.size, "image size N or WxH (default 512; with --sweep or --gallery, each swatch: 160)")
        ->type_name("N|WxH");
    app.add_option("--spp", t.spp, "camera samples per pixel (default 8)")
        ->type_name("N");
    app.add_option("--threads", t.threads, "rendering threads (default: every core)")
        ->type_name("N");
    app.add_flag("-q,--quiet", t.quiet, "no progress bar and no summary line");
    app.add_option("--library", t.library, "the napSheen library to load (default: the one beside this program)")
        ->type_name("PATH");
    app.add_option("--font", t.font, "TrueType font for labels (default DejaVu Sans)")
        ->type_name("PATH");

    const std::string material = "Material";
    app.add_option("--preset", t.preset, "a named material: " + preset_names())
        ->type_name("NAME")->group(material);
    for (int field = 0; field < kFieldCount; ++field)
        if (is_parameter(field))
            app.add_option(field_flag(field), t.fields[static_cast<std::size_t>(field)], parameter_help(field))
                ->type_name(field_type(field))
                ->group(material);
    app.add_option("--lights", t.lights, "the record's light list: names, comma-separated ('none': empty)")
        ->type_name("NAMES")
        ->group(material);
    app.add_option("--connect", t.connections, "FIELD=PATTERN[:VALUE], repeatable")
        ->type_name("FIELD=PATTERN[:VALUE]")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->group(material);

    add_light_flags(app, "key", t.key);
    add_light_flags(app, "rim", t.rim);
    add_light_flags(app, "fill", t.fill);
    const std::string lights = "Light set-up";
    app.add_option("--link", t.links, "the lights the cloth is linked to, for --light-mode 1")
        ->type_name("NAMES")->group(lights);
    app.add_option("--light-size", t.light_size, "edge of the area lights (default 1.5)")
        ->type_name("X")->group(lights);
    app.add_option("--area-samples", t.area_samples, "samples per area light and shading call (default 1)")
        ->type_name("N")
        ->group(lights);
    app.add_option("--gather-samples", t.gather_samples, "directions per irradiance request (default 2)")
        ->type_name("N")
        ->group(lights);
    app.add_option("--sky", t.sky, "brightness of the environment (default 1; 0 for none)")
        ->type_name("X")->group(lights);

    const std::string modes = "Other outputs";
    app.add_option("--sweep", t.sweeps, "FIELD=FROM:TO:N, once or twice: a contact sheet")
        ->type_name("FIELD=FROM:TO:N")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->group(modes);
    app.add_flag("--albedo", t.albedo, "directional albedo against view angle: table and plot")->group(modes);

    // --- Scene files (scene_file_material.h, material_text.h)
    const std::string scene_files = "Scene files";
    app.add_option("--mi", t.mi, "the material of a napSheen instance in a scene file; flags override its fields")
        ->type_name("FILE")->group(scene_files);
    app.add_option("--instance", t.instance, "the instance to read with --mi, or the name --print-mi gives")
        ->type_name("NAME")->group(scene_files);
    app.add_flag("--print-mi", t.print_mi, "print the material as a shader instance instead of rendering")
        ->group(scene_files);
    app.add_flag("--list-presets", t.list_presets, "print the presets' names and looks")->group(scene_files);

    add_stage_flags(app, t.stage);

    // --- The look-development page (web_server.h)
    const std::string web = "Web page";
    app.add_flag("--serve", t.serve, "serve the look-development page instead of rendering")->group(web);
    app.add_option("--port", t.port, "the page's port (default 8080; 0: any free port)")->type_name("N")->group(web);
    app.add_option("--address", t.address, "the address to listen on (default 127.0.0.1, this machine only)")
        ->type_name("ADDRESS")
        ->group(web);
}

// --- The web page: --serve takes its looks from the page, so no flag of a
// look may come with it.

bool serve_flag(const std::string& name)
{
    static const char* const kServeFlags[] = {"serve", "port", "address", "library", "font", "threads", "quiet"};
    for (const char* flag : kServeFlags)
        if (name == flag)
            return true;
    return false;
}

Options serve_options(const CLI::App& app, const Texts& t)
{
    for (const CLI::Option* option : app.get_options())
        if (option->count() > 0 && !option->get_lnames().empty() && !serve_flag(option->get_lnames().front()))
            throw Failure("--serve: --" + option->get_lnames().front() +
                          " sets a look, which the page chooses; give it in the page or its address instead");
    Options options;
    options.mode = Mode::serve;
    options.quiet = true;
    options.library = app.count("--library") > 0 ? t.library : default_library_path();
    options.font = app.count("--font") > 0 ? t.font : default_font_path();
    options.threads = app.count("--threads") > 0 ? parse_positive(t.threads, "--threads")
                                                 : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    if (app.count("--port") > 0) {
        options.serve.port = parse_integer(t.port, "--port");
        if (options.serve.port < 0 || options.serve.port > 65535)
            throw Failure("--port: " + t.port + " is not a port (0 to 65535; 0 picks a free one)");
    }
    if (app.count("--address") > 0) {
        if (t.address.empty())
            throw Failure("--address: the address is empty");
        options.serve.address = t.address;
    }
    return options;
}

// --- Scene files: --mi replaces the preset's material with an instance's;
// --print-mi names the instance it prints.

MaterialSettings material_from_mi(const CLI::App& app, const Texts& t)
{
    if (app.count("--preset") > 0)
        throw Failure("--mi and --preset cannot be combined: the instance gives the material");
    const std::optional<std::string> instance =
        app.count("--instance") > 0 ? std::optional<std::string>(t.instance) : std::nullopt;
    return material_from_scene_file(t.mi, instance).material;
}

void apply_print_mi(const CLI::App& app, const Texts& t, Options& options)
{
    options.print_mi = t.print_mi;
    if (app.count("--instance") > 0 && app.count("--mi") == 0 && !t.print_mi)
        throw Failure("--instance names the instance of --mi or of --print-mi; neither is given");
    if (!t.print_mi)
        return;
    if (options.mode != Mode::render)
        throw Failure("--print-mi cannot be combined with --sweep, --albedo or --gallery");
    if (app.count("--output") > 0)
        throw Failure("--print-mi writes to standard output, not to --output");
    if (app.count("--instance") > 0)
        options.instance = t.instance;
    else if (app.count("--mi") > 0)
        options.instance = material_from_scene_file(t.mi, std::nullopt).instance;
    else
        options.instance = app.count("--preset") > 0 ? t.preset : presets().front().name;
    if (options.instance.empty())
        throw Failure("--instance: the name is empty");
}

void print_presets(std::ostream& out)
{
    for (const Preset& preset : presets())
        out << preset.name << '\t' << preset.look << '\n';
}

LightType light_type(const std::string& text, const std::string& flag)
{
    if (text == "area")
        return LightType::area;
    if (text == "point")
        return LightType::point;
    if (text == "distant")
        return LightType::distant;
    if (text == "off")
        return LightType::off;
    throw Failure(flag + ": '" + text + "' is not a light type (area, point, distant or off)");
}

void apply_light(const CLI::App& app, const std::string& name, const LightTexts& texts, LightPlacement& placement)
{
    const auto given = [&](const std::string& suffix) { return app.count("--" + name + suffix) > 0; };
    if (given(""))
        placement.type = light_type(texts.type, "--" + name);
    if (given("-angle"))
        placement.angle = parse_number(texts.angle, "--" + name + "-angle");
    if (given("-elevation"))
        placement.elevation = parse_number(texts.elevation, "--" + name + "-elevation");
    if (given("-intensity"))
        placement.intensity = parse_number(texts.intensity, "--" + name + "-intensity");
    if (given("-color")) {
        const miColor c = parse_rgb(texts.color, "--" + name + "-color");
        placement.color = {c.r, c.g, c.b};
    }
}

Connection parse_connection(const std::string& text)
{
    const std::string flag = "--connect";
    const FieldAssignment assignment = parse_field_assignment(text, flag, "FIELD=PATTERN[:VALUE]");
    Connection connection;
    connection.field = assignment.field;
    if (kRecordFields[connection.field].kind == FieldKind::integer)
        throw Failure(flag + ": " + kRecordFields[connection.field].name +
                      " is an integer; patterns serve colours and scalars");
    const std::string& rest = assignment.rest;
    const std::size_t colon = rest.find(':');
    const std::string pattern_name = rest.substr(0, colon);
    const std::optional<Pattern> pattern = pattern_named(pattern_name);
    if (!pattern)
        throw Failure(flag + ": '" + pattern_name + "' is not a pattern (" + pattern_names() + ")");
    connection.pattern = *pattern;
    if (colon != std::string::npos)
        connection.second = parse_field_value(connection.field, rest.substr(colon + 1), flag);
    return connection;
}

const Preset& chosen_preset(const CLI::App& app, const Texts& t)
{
    const Preset* preset = app.count("--preset") > 0 ? preset_named(t.preset) : &presets().front();
    if (preset == nullptr)
        throw Failure("--preset: '" + t.preset + "' is not a preset (" + preset_names() + ")");
    return *preset;
}

// The material the flags start from: an instance of --mi, or the preset's.
MaterialSettings base_material(const CLI::App& app, const Texts& t)
{
    if (app.count("--mi") > 0)
        return material_from_mi(app, t);
    MaterialSettings material;
    material.values = chosen_preset(app, t).values;
    return material;
}

// The given material, overridden by the flags given.
MaterialSettings material_settings(const CLI::App& app, const Texts& t, MaterialSettings material)
{
    for (int field = 0; field < kFieldCount; ++field)
        if (is_parameter(field) && app.count(field_flag(field)) > 0)
            set_field(material.values, field,
                      parse_field_value(field, t.fields[static_cast<std::size_t>(field)], field_flag(field)));
    if (app.count("--lights") > 0)
        material.lights = parse_names(t.lights, "--lights");
    for (const std::string& text : t.connections) {
        material.connections.push_back(parse_connection(text));
        for (std::size_t i = 0; i + 1 < material.connections.size(); ++i)
            if (material.connections[i].field == material.connections.back().field)
                throw Failure("--connect: " + std::string(kRecordFields[material.connections[i].field].name) +
                              " is connected twice");
    }
    return material;
}

std::vector<Sweep> sweeps(const Texts& t)
{
    if (t.sweeps.size() > 2)
        throw Failure("--sweep: given " + std::to_string(t.sweeps.size()) + " times; at most twice (a grid)");
    std::vector<Sweep> parsed;
    for (const std::string& text : t.sweeps)
        parsed.push_back(parse_sweep(text));
    if (parsed.size() == 2 && parsed[0].field == parsed[1].field)
        throw Failure("--sweep: " + std::string(kRecordFields[parsed[0].field].name) + " is swept twice");
    return parsed;
}

// A contact sheet holds at most as many pixels as the largest single image.
void check_sheet_size(const std::vector<Sweep>& sweeps, ImageSize swatch)
{
    constexpr double kMostPixels = 8192.0 * 8192.0;
    double pixels = static_cast<double>(swatch.width) * static_cast<double>(swatch.height);
    for (const Sweep& sweep : sweeps)
        pixels *= sweep.count;
    if (pixels > kMostPixels)
        throw Failure("--sweep: the contact sheet would hold " + std::to_string(static_cast<long long>(pixels)) +
                      " pixels of swatches; at most 8192x8192: use a smaller --size");
}

Options options_from(const CLI::App& app, const Texts& t)
{
    if (t.serve)
        return serve_options(app, t);
    for (const char* web_flag : {"--port", "--address"})
        if (app.count(web_flag) > 0)
            throw Failure(std::string(web_flag) + " is the web page's; it needs --serve");
    Options options;
    for (const CLI::Option* option : app.get_options())
        if (option->count() > 0)
            options.given_flags.push_back(option->get_name());
    options.sweeps = sweeps(t);
    if (!options.sweeps.empty() && t.albedo)
        throw Failure("--sweep and --albedo cannot be combined");
    options.mode = t.albedo ? Mode::albedo : options.sweeps.empty() ? Mode::render : Mode::sweep;
    options.mode = gallery_mode(app, t.stage, options.mode);

    const char* default_output = options.mode == Mode::render    ? "out/preview.png"
                                 : options.mode == Mode::sweep   ? "out/sweep.png"
                                 : options.mode == Mode::gallery ? "out/gallery.png"
                                                                 : "out/albedo.png";
    options.output = app.count("--output") > 0 ? t.output : default_output;
    if (options.output.empty())
        throw Failure("--output: the path is empty");
    options.library = app.count("--library") > 0 ? t.library : default_library_path();
    options.font = app.count("--font") > 0 ? t.font : default_font_path();
    options.quiet = t.quiet;

    const bool swatches = options.mode == Mode::sweep || options.mode == Mode::gallery;
    const int default_size = swatches ? kSwatchSize : options.scene.width;
    const ImageSize size = app.count("--size") > 0 ? parse_size(t.size, "--size") : ImageSize{default_size, default_size};
    options.scene.width = size.width;
    options.scene.height = size.height;
    check_sheet_size(options.sweeps, size);
    if (app.count("--spp") > 0)
        options.samples_per_pixel = parse_count(t.spp, "--spp", kMostSamplesPerPixel);
    options.threads = app.count("--threads") > 0 ? parse_positive(t.threads, "--threads")
                                                 : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

    apply_light(app, "key", t.key, options.scene.key);
    apply_light(app, "rim", t.rim, options.scene.rim);
    apply_light(app, "fill", t.fill, options.scene.fill);
    apply_stage_flags(app, t.stage, options.scene);
    if (app.count("--link") > 0)
        options.scene.links = parse_names(t.links, "--link");
    if (app.count("--light-size") > 0) {
        options.scene.light_size = parse_number(t.light_size, "--light-size");
        if (options.scene.light_size <= 0.0f)
            throw Failure("--light-size: " + t.light_size + " is too small; it must be above 0");
    }
    if (app.count("--area-samples") > 0)
        options.scene.area_samples = parse_count(t.area_samples, "--area-samples", kMostAreaSamples);
    if (app.count("--gather-samples") > 0)
        options.scene.gather_samples = parse_count(t.gather_samples, "--gather-samples", kMostGatherSamples);
    if (app.count("--sky") > 0) {
        options.scene.sky = parse_number(t.sky, "--sky");
        if (options.scene.sky < 0.0f)
            throw Failure("--sky: " + t.sky + " is negative; 0 turns the sky off");
    }

    options.material = material_settings(app, t, base_material(app, t));
    if (options.mode == Mode::gallery)
        for (const Preset& preset : presets()) {
            MaterialSettings material;
            material.values = preset.values;
            options.gallery.push_back(material_settings(app, t, material));
        }
    apply_print_mi(app, t, options);
    return options;
}

const char* const kDescription =
    "Renders the napSheen cloth material on a material ball, loading napSheen.so as a renderer does.";

} // namespace

std::vector<FlagInfo> flag_table()
{
    CLI::App app(kDescription, "napsheen-preview");
    Texts texts;
    define_flags(app, texts);
    std::vector<FlagInfo> table;
    for (const CLI::Option* option : app.get_options()) {
        if (option->get_lnames().empty())
            continue;
        const bool takes_value = option->get_type_size() != 0;
        table.push_back({option->get_lnames().front(), option->get_group(), option->get_description(),
                         takes_value ? option->get_type_name() : std::string()});
    }
    return table;
}

std::optional<Options> parse_arguments(const std::vector<std::string>& arguments)
{
    std::vector<std::string> words{"napsheen-preview"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size());
    for (std::string& word : words)
        argv.push_back(word.data());
    return parse_command_line(static_cast<int>(argv.size()), argv.data());
}

bool flag_given(const Options& options, const std::string& flag)
{
    return std::find(options.given_flags.begin(), options.given_flags.end(), flag) != options.given_flags.end();
}

std::optional<Options> parse_command_line(int argc, char** argv)
{
    CLI::App app(kDescription, "napsheen-preview");
    app.footer(kFooter);
    Texts texts;
    define_flags(app, texts);
    app.allow_extras(); // what the parser does not take gets a message of ours, with the flags it may have meant
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return std::nullopt;
    } catch (const CLI::ParseError& error) {
        throw Failure(error.what());
    }
    if (!app.remaining().empty()) {
        std::vector<KnownFlag> known;
        for (const CLI::Option* option : app.get_options())
            known.push_back({option->get_name(), option->get_description()});
        throw Failure(unexpected_argument(app.remaining().front(), known));
    }
    if (texts.list_presets) {
        print_presets(std::cout);
        return std::nullopt;
    }
    return options_from(app, texts);
}

} // namespace preview
