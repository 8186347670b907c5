/*
 * Turns the command line into Options. parse_command_line defines the flags on a CLI11 app and
 * checks first that every flag taking a value got one. CLI11 then stores each value as text in
 * Texts, and any leftover word becomes a suggestion message. options_from builds the Options,
 * either through serve_options for the page or by working out the mode, output, scene-file
 * material, shared settings, connections and gallery. Every error is thrown as a Failure whose
 * message names the flag. Help and --list-presets print their text and return no options.
 */
#include "command_line/options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <thread>

#include "command_line/flag_suggestion.h"
#include "command_line/settings.h"
#include "image/text.h"
#include "material/patterns.h"
#include "material/presets.h"
#include "material/scene_file_material.h"
#include "render/loaded_shader.h"
#include "stage/environment_file.h"
#include "stage/obj_mesh.h"
#include "command_line/texture_file.h"
#include "util/failure.h"
#include "util/values.h"

namespace preview {

namespace {

// This is the side of each square swatch in sweep and gallery modes. options_from sets it before
// the shared settings are applied and before check_sheet_size reads it.
constexpr int kSwatchSize = 160;

// Flag texts as given; parsed after CLI11 has matched them, so every
// malformed value gets a message of ours that names the flag.
struct Texts {
    // Indexed like settings(): row i's text is settings[i]. The given lambda in options_from
    // recovers i from the row's address.
    std::vector<std::string> settings; // one per row of settings()
    std::string output, library, font, threads;
    std::vector<std::string> connections, sweeps;
    // Plain flags are bools that CLI11 sets when the flag is present.
    bool quiet = false, albedo = false, gallery = false;
    std::string mi, instance; // scene files
    bool print_mi = false, list_presets = false;
    bool serve = false; // the web page
    // Kept as text and parsed in serve_options, so a bad port gets a message that names --port.
    std::string port, address;
};

// CLI11 prints this below the flag list for --help.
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

Material values: the command line renders any finite value, as the renderer
would, and warns of one beyond the limits the declaration sets (the range in
parentheses above), which the page and material editors refuse.

Connections: --connect FIELD=PATTERN[:VALUE] serves the field through
mi_phen_eval from a pattern (checker, stripes or gradient) on the cloth,
between the field's value and VALUE (default: a fifth of the field's value).

Output: .png is 8-bit sRGB after --exposure and the --view: filmic keeps
values as standard shows them up to 0.5, then rolls highlights off towards 1
(a channel reaches 255 only at about 57); standard clips each channel at 1;
clipping shows red where standard clips and blue where it shows black; NaN
shows magenta in every view. .exr is scene-linear 32-bit float, whatever the
exposure and view: RGB the picture, A 1, and the cloth alone as a layer
premultiplied by its coverage (cloth.R, cloth.G, cloth.B, cloth.A). Both hold the material's parameters and
the command line. Only the folder out/ is made when missing. Ctrl-C leaves no
file behind.

Caps: --spp at most 4096, --area-samples and --gather-samples at most 1024,
so that a typo does not start a render without end.)";

// Binds every flag to a string or bool in t and interprets no value, so t must outlive app.parse.
void define_flags(CLI::App& app, Texts& t)
{
    // A flag given twice takes its last value, so a later flag overrides an earlier one.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // Each mode has its own default output, which options_from chooses when --output is absent.
    app.add_option("-o,--output", t.output,
                   "image file, .png or .exr (default out/preview.png, out/sweep.png, out/albedo.png); "
                   "its folder must exist, but for out/, which is made when missing")
        ->type_name("PATH");

    const std::vector<Setting>& rows = settings();
    // The vector is resized before binding because add_option keeps a reference to each element. A
    // later resize would leave those references dangling.
    t.settings.resize(rows.size());
    // Each row's flag is "--" plus its name, the same form options_from and serve_options later
    // pass to app.count.
    for (std::size_t i = 0; i < rows.size(); ++i)
        app.add_option("--" + rows[i].name, t.settings[i], rows[i].description)
            ->type_name(rows[i].value_form)
            ->group(rows[i].help_group);

    app.add_option("--threads", t.threads, "rendering threads (default: every core)")->type_name("N");
    app.add_flag("-q,--quiet", t.quiet, "no progress bar and no summary line");
    app.add_option("--library", t.library, "the napSheen library to load (default: the one beside this program)")
        ->type_name("PATH");
    app.add_option("--font", t.font, "TrueType font for labels (default DejaVu Sans)")->type_name("PATH");
    // TakeAll overrides the TakeLast default, so every --connect is kept in order.
    app.add_option("--connect", t.connections, "FIELD=PATTERN[:VALUE], repeatable")
        ->type_name("FIELD=PATTERN[:VALUE]")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->group("Material");

    const std::string modes = "Other outputs";
    // TakeAll keeps every --sweep, so sweeps() can count and refuse a third.
    app.add_option("--sweep", t.sweeps, "FIELD=FROM:TO:N, once or twice: a contact sheet")
        ->type_name("FIELD=FROM:TO:N")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->group(modes);
    app.add_flag("--albedo", t.albedo, "directional albedo against view angle: table and plot")->group(modes);
    app.add_flag("--gallery", t.gallery, "every preset on the stage, one labelled swatch each")->group(modes);

    // --- Scene files (scene_file_material.h, material_text.h)
    const std::string scene_files = "Scene files";
    app.add_option("--mi", t.mi, "the material of a napSheen instance in a scene file; flags override its fields")
        ->type_name("FILE")->group(scene_files);
    app.add_option("--instance", t.instance, "the instance to read with --mi, or the name --print-mi gives")
        ->type_name("NAME")->group(scene_files);
    app.add_flag("--print-mi", t.print_mi, "print the material as a shader instance instead of rendering")
        ->group(scene_files);
    app.add_flag("--list-presets", t.list_presets, "print the presets' names and looks")->group(scene_files);

    // --- The look-development page (server/web_server.h)
    const std::string web = "Web page";
    app.add_flag("--serve", t.serve, "serve the look-development page instead of rendering")->group(web);
    app.add_option("--port", t.port, "the page's port (default 8080; 0: any free port)")->type_name("N")->group(web);
    app.add_option("--address", t.address, "the address to listen on (default 127.0.0.1, this machine only)")
        ->type_name("ADDRESS")
        ->group(web);
}

// Only counted flags are parsed, so an absent --threads never reaches parse_positive.
int threads(const CLI::App& app, const Texts& t)
{
    // hardware_concurrency may report 0, so the default is at least 1.
    return app.count("--threads") > 0 ? parse_positive(t.threads, "--threads")
                                      : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// --- The web page: --serve takes its looks from the page, so no flag of a
// look may come with it; but the files the page offers come with it, since
// the page names no file on the machine.

bool serve_flag(const std::string& name)
{
    // Long names without dashes, the form get_lnames returns.
    static const char* const kServeFlags[] = {"serve", "port", "address", "library", "font", "threads", "quiet"};
    for (const char* flag : kServeFlags)
        if (name == flag)
            return true;
    // Besides these, a setting that ServeSettings holds as a file path is allowed with --serve.
    return ServeSettings{}.given_file(name) != nullptr;
}

Options serve_options(const CLI::App& app, const Texts& t)
{
    // Any other given option is refused by its first long name. An option with no long name is not
    // tested.
    for (const CLI::Option* option : app.get_options())
        if (option->count() > 0 && !option->get_lnames().empty() && !serve_flag(option->get_lnames().front()))
            throw Failure("--serve: --" + option->get_lnames().front() +
                          " sets a look, which the page chooses; give it in the page or its address instead");
    Options options;
    options.mode = Mode::serve;
    // The page always runs quiet, whatever --quiet says.
    options.quiet = true;
    options.library = app.count("--library") > 0 ? t.library : default_library_path();
    options.font = app.count("--font") > 0 ? t.font : default_font_path();
    options.threads = threads(app, t);
    if (app.count("--port") > 0) {
        // 0 is accepted and asks for any free port; anything outside 0 to 65535 is refused.
        options.serve.port = parse_integer(t.port, "--port");
        if (options.serve.port < 0 || options.serve.port > 65535)
            throw Failure("--port: " + t.port + " is not a port (0 to 65535; 0 picks a free one)");
    }
    if (app.count("--address") > 0) {
        if (t.address.empty())
            throw Failure("--address: the address is empty");
        options.serve.address = t.address;
    }
    // Read once now, so that a bad file is refused before the page opens (a
    // texture's and the normal map's rows read their files as they apply).
    const std::vector<Setting>& rows = settings();
    // serve_flag has already refused every setting that is not a file, so given_file finds a slot
    // for each row given here. Each text is applied to a throwaway Options so that the row's own
    // parsing checks it. The mesh and environment are then read in full. Only the text is kept for
    // the page.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (app.count("--" + rows[i].name) > 0) {
            const std::string flag = "--" + rows[i].name;
            Options read;
            rows[i].apply(read, t.settings[i], flag);
            if (rows[i].name == "mesh")
                read_obj_mesh(read.scene.stage.mesh);
            else if (rows[i].name == "environment")
                read_environment(read.scene.stage.environment);
            *options.serve.given_file(rows[i].name) = t.settings[i];
        }
    return options;
}

// --- Scene files: --mi replaces the preset's material with an instance's;
// --print-mi names the instance it prints.

SceneFileMaterial material_from_mi(const CLI::App& app, const Texts& t)
{
    // The instance supplies the whole material, so a preset would be overwritten.
    if (app.count("--preset") > 0)
        throw Failure("--mi and --preset cannot be combined: the instance gives the material");
    const std::optional<std::string> instance =
        app.count("--instance") > 0 ? std::optional<std::string>(t.instance) : std::nullopt;
    // Without --instance no name is passed, and choosing the instance is left to the scene-file
    // reader.
    return material_from_scene_file(t.mi, instance);
}

void apply_print_mi(const CLI::App& app, const Texts& t, Options& options)
{
    // Set before the checks. Each conflict below throws, which ends the parse.
    options.print_mi = t.print_mi;
    // --instance given without --mi or --print-mi has nothing to name.
    if (app.count("--instance") > 0 && app.count("--mi") == 0 && !t.print_mi)
        throw Failure("--instance names the instance of --mi or of --print-mi; neither is given");
    if (!t.print_mi)
        return;
    if (options.mode != Mode::render)
        throw Failure("--print-mi cannot be combined with --sweep, --albedo or --gallery");
    if (app.count("--output") > 0)
        throw Failure("--print-mi writes to standard output, not to --output");
    // The printed name is taken in this order: --instance if given, else the instance read from
    // --mi, else the chosen preset, else the first preset.
    if (app.count("--instance") > 0)
        options.instance = t.instance;
    else if (app.count("--mi") > 0)
        options.instance = material_from_scene_file(t.mi, std::nullopt).instance;
    else
        options.instance = options.preset.empty() ? presets().front().name : options.preset;
    if (options.instance.empty())
        throw Failure("--instance: the name is empty");
}

void print_presets(std::ostream& out)
{
    for (const Preset& preset : presets())
        out << preset.name << '\t' << preset.look << '\n';
}

Connection parse_connection(const std::string& text)
{
    const std::string flag = "--connect";
    // The assignment splits off FIELD; for "diffuse_color=checker:0.2", rest is "checker:0.2".
    const FieldAssignment assignment = parse_field_assignment(text, flag, "FIELD=PATTERN[:VALUE]");
    Connection connection;
    connection.field = assignment.field;
    if (kRecordFields[connection.field].kind == FieldKind::integer)
        throw Failure(flag + ": " + kRecordFields[connection.field].name +
                      " is an integer; patterns serve colours and scalars");
    const std::string& rest = assignment.rest;
    // With no colon, substr(0, npos) takes the whole rest as the pattern name and second stays
    // unset.
    const std::size_t colon = rest.find(':');
    const std::string pattern_name = rest.substr(0, colon);
    const std::optional<Pattern> pattern = value_named(kPatternNames, pattern_name);
    if (!pattern)
        throw Failure(flag + ": '" + pattern_name + "' is not a pattern (" + listed(kPatternNames, ", ", ", ") + ")");
    connection.pattern = *pattern;
    if (colon != std::string::npos)
        connection.second = parse_field_value(connection.field, rest.substr(colon + 1), flag);
    return connection;
}

// --connect's connections after those made before (a texture's): no field twice.
std::vector<Connection> connections(const Texts& t, std::vector<Connection> made)
{
    // before counts the connections made earlier, such as a texture's, so the message can tell
    // when a texture holds the field.
    const std::size_t before = made.size();
    for (const std::string& text : t.connections) {
        made.push_back(parse_connection(text));
        // Each new connection is compared with every earlier one, so a second --connect
        // diffuse_color fails when it is read.
        for (std::size_t i = 0; i + 1 < made.size(); ++i)
            if (made[i].field == made.back().field)
                throw Failure("--connect: " + std::string(kRecordFields[made[i].field].name) + " is connected twice" +
                              (i < before ? " (a texture is connected to it)" : ""));
    }
    return made;
}

std::vector<Sweep> sweeps(const Texts& t)
{
    // The count is checked before parsing, so a third sweep is refused even when its text is
    // valid.
    if (t.sweeps.size() > 2)
        throw Failure("--sweep: given " + std::to_string(t.sweeps.size()) + " times; at most twice (a grid)");
    std::vector<Sweep> parsed;
    for (const std::string& text : t.sweeps)
        parsed.push_back(parse_sweep(text));
    // Sweeping one field on both axes would give a sheet whose rows and columns set the same
    // field.
    if (parsed.size() == 2 && parsed[0].field == parsed[1].field)
        throw Failure("--sweep: " + std::string(kRecordFields[parsed[0].field].name) + " is swept twice");
    return parsed;
}

// A contact sheet holds at most as many pixels as the largest single image.
void check_sheet_size(const std::vector<Sweep>& sweeps, int swatch_width, int swatch_height)
{
    // The sum is done in double so large products do not overflow int. For example, 160x160
    // swatches with sweeps of 10 and 10 give 2560000 pixels.
    const double most_pixels = static_cast<double>(kLargestSide) * static_cast<double>(kLargestSide);
    double pixels = static_cast<double>(swatch_width) * static_cast<double>(swatch_height);
    for (const Sweep& sweep : sweeps)
        pixels *= sweep.count;
    if (pixels > most_pixels)
        throw Failure("--sweep: the contact sheet would hold " + std::to_string(static_cast<long long>(pixels)) +
                      " pixels of swatches; at most " + std::to_string(kLargestSide) + "x" +
                      std::to_string(kLargestSide) + ": use a smaller --size");
}

Mode mode_of(const CLI::App& app, const Texts& t, const std::vector<Sweep>& sweeps)
{
    // --gallery conflicts are checked next. If none of the three is given, one or two sweeps
    // choose sweep mode and no sweep chooses render.
    if (!sweeps.empty() && t.albedo)
        throw Failure("--sweep and --albedo cannot be combined");
    if (t.gallery) {
        if (!sweeps.empty() || t.albedo)
            throw Failure(std::string("--gallery and ") + (sweeps.empty() ? "--albedo" : "--sweep") +
                          " cannot be combined");
        // --preset is refused rather than ignored, because the gallery replaces the material with
        // each preset in turn.
        if (app.count("--preset") > 0)
            throw Failure("--gallery shows every preset; --preset has no effect with it");
        return Mode::gallery;
    }
    return t.albedo ? Mode::albedo : sweeps.empty() ? Mode::render : Mode::sweep;
}

Options options_from(const CLI::App& app, const Texts& t)
{
    // The page's options are built on their own path, which refuses look flags instead of applying
    // them.
    if (t.serve)
        return serve_options(app, t);
    // Without --serve, the page's own flags are errors, not warnings.
    for (const char* web_flag : {"--port", "--address"})
        if (app.count(web_flag) > 0)
            throw Failure(std::string(web_flag) + " is the web page's; it needs --serve");
    if (app.count("--shape") > 0 && app.count("--mesh") > 0)
        throw Failure("--shape and --mesh cannot be combined: the model takes the shape's place");

    Options options = default_options();
    // Records the name of every option given; flag_given looks names up in this list for the
    // warnings.
    for (const CLI::Option* option : app.get_options())
        if (option->count() > 0)
            options.given_flags.push_back(option->get_name());
    // Sweeps are parsed first, because the mode depends on how many there are.
    options.sweeps = sweeps(t);
    options.mode = mode_of(app, t, options.sweeps);

    const char* default_output = options.mode == Mode::render    ? "out/preview.png"
                                 : options.mode == Mode::sweep   ? "out/sweep.png"
                                 : options.mode == Mode::gallery ? "out/gallery.png"
                                                                 : "out/albedo.png";
    // An explicit --output replaces the mode's default, and an empty one is refused.
    options.output = app.count("--output") > 0 ? t.output : default_output;
    if (options.output.empty())
        throw Failure("--output: the path is empty");
    options.library = app.count("--library") > 0 ? t.library : default_library_path();
    options.font = app.count("--font") > 0 ? t.font : default_font_path();
    options.quiet = t.quiet;
    options.threads = threads(app, t);
    if (options.mode == Mode::sweep || options.mode == Mode::gallery)
        options.scene.width = options.scene.height = kSwatchSize;
    // --mi replaces the default material before the shared settings are applied, so flags override
    // its fields. Its warnings are kept with a --mi prefix.
    if (app.count("--mi") > 0) {
        SceneFileMaterial read = material_from_mi(app, t);
        options.material = std::move(read.material);
        for (std::string& warning : read.warnings)
            options.input_warnings.push_back("--mi " + std::move(warning));
    }

    // The shared settings, each as given, in the table's order.
    const std::vector<Setting>& rows = settings();
    // Returns the text of a row's flag when it was given, or null. The row must be an element of
    // rows, since its index is taken from its address.
    const auto given = [&](const Setting& row) -> const std::string* {
        const std::size_t i = static_cast<std::size_t>(&row - rows.data());
        return app.count("--" + row.name) > 0 ? &t.settings[i] : nullptr;
    };
    apply_settings(options, given);
    // Checked after the settings are applied, so the final width and height are the ones counted.
    check_sheet_size(options.sweeps, options.scene.width, options.scene.height);
    // The existing connections, such as a texture's, go first so connections() can tell them apart
    // in its message.
    options.material.connections = connections(t, std::move(options.material.connections));

    // The gallery: every preset, with the material's flags over each.
    if (options.mode == Mode::gallery)
        for (const Preset& preset : presets()) {
            // Each preset gets a fresh Options holding only its values, then only the material
            // part of the settings. The flags therefore lie over every preset, and every swatch
            // shares the command line's connections.
            Options swatch;
            swatch.material.values = preset.values;
            apply_settings(swatch, given, {Part::material});
            swatch.material.connections = options.material.connections;
            options.gallery.push_back(swatch.material);
        }
    // This runs last because it needs the final mode and preset.
    apply_print_mi(app, t, options);
    return options;
}

const char* const kDescription =
    "Renders the napSheen cloth material on a look-development stage, loading napSheen.so as a renderer does.";

// A flag that takes a value, given none: "--retro-spread=", or "--retro-spread"
// before another flag. The parser would take the next word as the value, and
// the message would name the wrong word ("'--size=256' is not a finite
// number"). A next word that is no flag of ours stays a value ("-1" is one).
void check_values_given(const CLI::App& app, int argc, char** argv)
{
    // A word is an option when it starts with '-' and, up to any '=', names one that CLI11 knows.
    // "-1" names none, so it stays a value.
    const auto option_of = [&app](const std::string& word) -> const CLI::Option* {
        return word.size() < 2 || word[0] != '-' ? nullptr : app.get_option_no_throw(word.substr(0, word.find('=')));
    };
    const auto takes_value = [&option_of](const std::string& word) {
        const CLI::Option* option = option_of(word);
        // Only options expecting at least one item take a value; bool flags such as --quiet are
        // skipped.
        return option != nullptr && option->get_items_expected_min() > 0;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        // After "--" every word is positional, so checking stops.
        if (word == "--")
            return;
        if (!takes_value(word))
            continue;
        const std::string name = word.substr(0, word.find('='));
        // The word is the name plus "=" with nothing after it, as in "--retro-spread=".
        if (word.size() == name.size() + 1)
            throw Failure(name + ": the value is empty");
        // "--name=value" carries its own value.
        if (word != name)
            continue;
        if (i + 1 < argc && option_of(argv[i + 1]) != nullptr)
            throw Failure(name + ": no value given; the next word, '" + std::string(argv[i + 1]) + "', is a flag");
        ++i; // its value, whatever it is
    }
}

} // namespace

std::optional<Options> parse_arguments(const std::vector<std::string>& arguments)
{
    // A program name goes first as argv[0], because CLI11 and check_values_given both skip the
    // first word.
    std::vector<std::string> words{"napsheen-preview"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size());
    // The pointers point into words, which must stay alive and unresized until parse_command_line
    // returns.
    for (std::string& word : words)
        argv.push_back(word.data());
    return parse_command_line(static_cast<int>(argv.size()), argv.data());
}

const std::string* ServeSettings::given_file(const std::string& setting) const
{
    // Maps each file setting's name to its path member; any other name gives null.
    const std::pair<const char*, const std::string*> files[] = {{"mesh", &mesh},
                                                                {"environment", &environment},
                                                                {"diffuse-texture", &diffuse_texture},
                                                                {"sheen-texture", &sheen_texture},
                                                                {"normal-map", &normal_map}};
    // Ties the number of entries to kFileSettings, so the build fails if a file setting is added
    // without a path here.
    static_assert(std::size(files) == std::size(kFileSettings), "every file setting has its path");
    for (const auto& [name, path] : files)
        if (setting == name)
            return path;
    return nullptr;
}

bool flag_given(const Options& options, const std::string& flag)
{
    // A linear search over the names recorded in options_from; an unrecorded flag counts as not
    // given.
    return std::find(options.given_flags.begin(), options.given_flags.end(), flag) != options.given_flags.end();
}

std::optional<Options> parse_command_line(int argc, char** argv)
{
    CLI::App app(kDescription, "napsheen-preview");
    app.footer(kFooter);
    Texts texts;
    define_flags(app, texts);
    app.allow_extras(); // what the parser does not take gets a message of ours, with the flags it may have meant
    // Runs before the parse, so a missing value is reported by its flag before CLI11 takes the
    // next word as the value.
    check_values_given(app, argc, argv);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return std::nullopt;
    } catch (const CLI::ParseError& error) {
        // Any other CLI11 error becomes a Failure carrying CLI11's message.
        throw Failure(error.what());
    }
    // Only the first leftover word is reported, matched against every defined option and its help
    // text.
    if (!app.remaining().empty()) {
        std::vector<KnownFlag> known;
        for (const CLI::Option* option : app.get_options())
            known.push_back({option->get_name(), option->get_description()});
        throw Failure(unexpected_argument(app.remaining().front(), known));
    }
    // --list-presets prints and stops before options_from, so none of the checks options_from
    // makes are reached.
    if (texts.list_presets) {
        print_presets(std::cout);
        return std::nullopt;
    }
    return options_from(app, texts);
}

} // namespace preview
