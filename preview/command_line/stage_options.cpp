/*
 * Registers the stage's flags with CLI11 as raw text in a StageTexts, then, after CLI11 has
 * parsed, converts and checks only the flags actually given and writes them into the scene's
 * settings. Whatever the scene already held stays for every flag left out. add_stage_flags must
 * run before parsing and apply_stage_flags after it, since the texts are only filled in during the
 * parse. gallery_mode separately turns --gallery into Mode::gallery and refuses the combinations
 * it cannot honour. Every refusal is a Failure whose message starts with or names the flag.
 */
#include "command_line/stage_options.h"

#include <CLI/CLI.hpp>

#include <sstream>

#include "util/failure.h"
#include "util/values.h"

namespace preview {

namespace {

// The most --environment-samples accepts: 1024 passes, while 1025 is refused with "is too many; at
// most 1024".
constexpr int kMostEnvironmentSamples = 1024;

struct NamedShape {
    const char* name;
    Shape shape;
};
// Looked up by exact, case-sensitive name, so "Sphere" is refused.
constexpr NamedShape kShapes[] = {{"sphere", Shape::sphere}, {"cloth", Shape::cloth}, {"cushion", Shape::cushion}};

Shape shape_named(const std::string& text)
{
    for (const NamedShape& s : kShapes)
        if (text == s.name)
            return s.shape;
    // The message lists the names from shape_names(), so that text must name the same shapes as
    // kShapes.
    throw Failure("--shape: '" + text + "' is not a shape (" + shape_names() + ")");
}

// Exact matches only: "Floor" or "sweep " is refused with the list of the three names.
Backdrop backdrop_named(const std::string& text)
{
    if (text == "sweep")
        return Backdrop::sweep;
    if (text == "floor")
        return Backdrop::floor;
    if (text == "none")
        return Backdrop::none;
    throw Failure("--backdrop: '" + text + "' is not a backdrop (sweep, floor or none)");
}

std::string format_number(float value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

// A number of degrees, or other unit, within [low, high].
float number_within(const std::string& text, const std::string& flag, float low, float high, const char* unit)
{
    // Both bounds are inclusive: with -10 to 89, "89" passes and "90" is refused with "it must be
    // from -10 to 89 degrees". `unit` is appended as is, so it carries its own leading space.
    const float value = parse_number(text, flag);
    if (value < low || value > high)
        throw Failure(flag + ": " + text + " is out of range; it must be from " + format_number(low) + " to " +
                      format_number(high) + unit);
    return value;
}

} // namespace

// Quoted in help and messages, so it must list exactly the names kShapes accepts.
const char* shape_names() { return "sphere, cloth, cushion"; }

Mode gallery_mode(const CLI::App& app, const StageTexts& texts, Mode mode)
{
    if (!texts.gallery)
        return mode;
    // Only the render mode combines with --gallery; any other mode is named as --albedo unless it
    // is the sweep.
    if (mode != Mode::render)
        throw Failure(std::string("--gallery and ") + (mode == Mode::sweep ? "--sweep" : "--albedo") +
                      " cannot be combined");
    // count() sees any --preset given, even one naming the default preset.
    if (app.count("--preset") > 0)
        throw Failure("--gallery shows every preset; --preset has no effect with it");
    return Mode::gallery;
}

// CLI11 keeps references into `texts` and writes them during the parse, so `texts` must outlive
// it.
void add_stage_flags(CLI::App& app, StageTexts& texts)
{
    const std::string group = "Stage";
    app.add_option("--shape", texts.shape,
                   std::string("what the cloth covers: ") + shape_names() + " (default cloth: draped over a ball)")
        ->type_name("NAME")->group(group);
    app.add_option("--mesh", texts.mesh, "a Wavefront OBJ model in place of the shape, scaled to the stage")
        ->type_name("FILE.obj")->group(group);
    app.add_option("--camera-angle", texts.camera_angle, "degrees around the cloth, to the left (default 0)")
        ->type_name("DEGREES")->group(group);
    app.add_option("--camera-elevation", texts.camera_elevation, "degrees above the horizontal, -10 to 89 (default 22)")
        ->type_name("DEGREES")->group(group);
    app.add_option("--fov", texts.fov, "vertical field of view in degrees, 5 to 120 (default 30)")
        ->type_name("DEGREES")->group(group);
    app.add_option("--distance", texts.distance,
                   "camera's distance from the cloth's centre (default: the cloth fills the frame)")
        ->type_name("X")->group(group);
    app.add_option("--backdrop", texts.backdrop,
                   "sweep (a floor curving up into a wall), floor or none (default sweep; floor with --environment)")
        ->type_name("NAME")->group(group);
    app.add_option("--environment", texts.environment,
                   "a latitude-longitude OpenEXR image lighting the cloth in place of the studio, and seen behind it")
        ->type_name("FILE.exr")->group(group);
    app.add_option("--environment-samples", texts.environment_samples,
                   "environment samples per shading call (default 4)")
        ->type_name("N")->group(group);
    app.add_flag("--gallery", texts.gallery, "every preset on the stage, one labelled swatch each")
        ->group("Other outputs");
}

void apply_stage_flags(const CLI::App& app, const StageTexts& texts, SceneSettings& scene)
{
    StageSettings& stage = scene.stage;
    // A flag counts as given even with an empty value, so "--mesh=" reaches the empty-path checks
    // below.
    const auto given = [&app](const char* flag) { return app.count(flag) > 0; };
    // Checked before anything is applied, so this refusal leaves the scene untouched.
    if (given("--shape") && given("--mesh"))
        throw Failure("--shape and --mesh cannot be combined: the model takes the shape's place");
    if (given("--shape"))
        stage.shape = shape_named(texts.shape);
    if (given("--mesh")) {
        if (texts.mesh.empty())
            throw Failure("--mesh: the path is empty");
        stage.mesh = texts.mesh;
    }
    if (given("--environment")) {
        if (texts.environment.empty())
            throw Failure("--environment: the path is empty");
        stage.environment = texts.environment;
    }
    if (given("--backdrop"))
        stage.backdrop = backdrop_named(texts.backdrop);
    if (given("--camera-angle"))
        stage.camera_angle = parse_number(texts.camera_angle, "--camera-angle");
    if (given("--camera-elevation"))
        stage.camera_elevation = number_within(texts.camera_elevation, "--camera-elevation", -10.0f, 89.0f, " degrees");
    if (given("--fov"))
        stage.fov = number_within(texts.fov, "--fov", 5.0f, 120.0f, " degrees");
    // An empty unit makes the message end "from 0.5 to 1000".
    if (given("--distance"))
        stage.distance = number_within(texts.distance, "--distance", 0.5f, 1000.0f, "");
    if (given("--environment-samples")) {
        // Stored before the cap is checked, so after this refusal the scene already holds the
        // refused count.
        scene.environment_samples = parse_positive(texts.environment_samples, "--environment-samples");
        if (scene.environment_samples > kMostEnvironmentSamples)
            throw Failure("--environment-samples: " + texts.environment_samples + " is too many; at most " +
                          std::to_string(kMostEnvironmentSamples));
    }
}

} // namespace preview
