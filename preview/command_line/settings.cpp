/*
 * Builds the one table of settings the command line and the page share. Each Setting row carries a
 * flag name, a help group, help text, a value form and a Part, plus an apply function that parses
 * text into Options and throws Failure on bad text, a current function that writes the value back
 * as text, and a page control. make_settings fills the table in a fixed order: preset, parameter
 * fields, lights, image, display, stage, the three lights, lighting. settings() builds it once.
 * apply_settings walks that order, so a preset applied in the same call as field flags comes
 * first, and the fields then override its values.
 */
#include "command_line/settings.h"

#include <algorithm>
#include <sstream>

#include "material/declaration.h"
#include "material/presets.h"
#include "scene_language/value_text.h"
#include "command_line/texture_file.h"
#include "util/failure.h"
#include "util/values.h"

namespace preview {

namespace {

// Caps on the command line's sample counts: beyond them a render would not
// end in a working day. The page's are its controls' highs.
constexpr int kMostSamplesPerPixel = 4096;
constexpr int kMostPasses = 1024;
constexpr int kMostAreaSamples = 1024;
constexpr int kMostGatherSamples = 1024;
constexpr int kMostEnvironmentSamples = 1024;

// Current values are written as the scene language writes scalars, so they read back through the
// same parsers.
std::string number(float value) { return napsheen::mi::scalar_text(value); }

// Only for refusal messages: the stream's default format, so 0.05 prints as "0.05" and 1000 as
// "1000".
std::string format_number(float value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

// A number within [low, high], the one range the command line and the page keep.
struct Within {
    // Both ends are inclusive; `unit` follows the high end in a refusal and may be empty.
    float low, high;
    const char* unit;

    // For --fov 150 with {5, 120, " degrees"} the refusal reads "--fov: 150 is out of range; it
    // must be from 5 to 120 degrees".
    float parse(const std::string& text, const std::string& flag) const
    {
        const float value = parse_number(text, flag);
        if (value < low || value > high)
            throw Failure(flag + ": " + text + " is out of range; it must be from " + format_number(low) + " to " +
                          format_number(high) + unit);
        return value;
    }
};

template <class Value, std::size_t N>
Value named_value(const Named<Value> (&names)[N], const std::string& text, const std::string& flag, const char* what)
{
    // The refusal lists every accepted name, joined with ", " and a final " or ".
    const std::optional<Value> value = value_named(names, text);
    if (!value)
        throw Failure(flag + ": '" + text + "' is not " + what + " (" + listed(names, ", ", " or ") + ")");
    return *value;
}

template <class Value, std::size_t N>
std::string choices(const Named<Value> (&names)[N])
{
    // The page's choice controls take the names comma-separated, with no spaces.
    return listed(names, ",", ",");
}

// The value form shown in help: colours take three or four components, scalars one number, any
// other kind an integer.
std::string field_form(int field)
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

// Range and choices default to zero and empty for widgets that use neither.
PageControl control(const char* group, const char* label, Widget widget, double low = 0, double high = 0,
                    double step = 0, std::string choices = "")
{
    return PageControl{group, label, widget, low, high, step, std::move(choices)};
}

// --- The material: the preset it starts from, each parameter field on top,
// the record's light list.

Setting preset_row()
{
    // The preset is its own part (material_base), so it can be applied ahead of the fields that
    // override it.
    Setting row{"preset", "Material", "a named material: " + preset_names(), "NAME", Part::material_base};
    row.apply = [](Options& o, const std::string& text, const std::string& flag) {
        const Preset* preset = preset_named(text);
        if (preset == nullptr)
            throw Failure(flag + ": '" + text + "' is not a preset (" + preset_names() + ")");
        // Only the parameter values are replaced; the light list and any connections stay as they
        // were.
        o.material.values = preset->values;
        o.preset = text;
    };
    // With no preset named, the current value is the first preset's name, which default_options
    // starts from.
    row.current = [](const Options& o) { return o.preset.empty() ? presets().front().name : o.preset; };
    row.page = control("Material", "Preset", Widget::choice);
    return row;
}

// Its help, label, ranges and default on the page come from the declaration.
Setting field_row(int field)
{
    // The flag's name is field_flag without its leading "--"; the row also carries the field
    // index.
    Setting row{field_flag(field).substr(2), "Material", parameter_help(field), field_form(field), Part::material,
                field};
    row.apply = [field](Options& o, const std::string& text, const std::string& flag) {
        set_field(o.material.values, field, parse_field_value(field, text, flag));
    };
    row.current = [field](const Options& o) { return flag_value_text(get_field(o.material.values, field)); };
    row.page = control("Material", kRecordFields[field].name, Widget::slider);
    return row;
}

Setting lights_row()
{
    Setting row{"lights", "Material", "the record's light list: names, comma-separated ('none': empty)", "NAMES",
                Part::material};
    row.apply = [](Options& o, const std::string& text, const std::string& flag) {
        o.material.lights = parse_names(text, flag);
    };
    // An unset light list shows as the scene's light names.
    row.current = [](const Options& o) {
        return o.material.lights ? joined(*o.material.lights, ',') : std::string(kSceneLightNames);
    };
    row.page = control("Material", "Lights", Widget::names, 0, 0, 0, kSceneLightNames);
    return row;
}

// An image file connected to a colour field, as a renderer connects a
// texture shader to a shader parameter: the library asks the host for the
// field's value (mi_phen_eval) and gets the texel's colour at the hit's
// texture coordinates. It replaces any connection of the field made before
// it (a scene file's); --connect may not connect the field again. On the
// page a choice between none and the file given to --serve, as the stage's
// files are.
Setting texture_row(const char* name, int field, const char* label)
{
    Setting row{name, "Material",
                std::string("a PNG (sRGB) or OpenEXR (linear) image giving ") + kRecordFields[field].name +
                    " through the model's texture coordinates, repeated --texture-tiling times",
                "FILE", Part::material};
    row.apply = [field](Options& o, const std::string& text, const std::string& flag) {
        Connection connection;
        connection.field = field;
        connection.pattern = Pattern::image;
        // PNG codes are read as sRGB, as fits a colour texture.
        connection.texture = read_texture(flag, text, PngCodes::srgb);
        std::vector<Connection>& connections = o.material.connections;
        // Any earlier connection of the same field is dropped, so the field keeps exactly one
        // connection: this texture.
        connections.erase(std::remove_if(connections.begin(), connections.end(),
                                         [field](const Connection& c) { return c.field == field; }),
                          connections.end());
        connections.push_back(std::move(connection));
    };
    row.current = [field](const Options& o) {
        // The path of the field's first connection that holds a texture; empty when it has none.
        for (const Connection& c : o.material.connections)
            if (c.field == field && c.texture)
                return c.texture->path;
        return std::string();
    };
    row.page = control("Textures", label, Widget::choice, 0, 0, 0, kNoFile);
    return row;
}

// --- The image

Setting size_row()
{
    Setting row{"size", "Options", "image size N or WxH (default 512; with --sweep or --gallery, each swatch: 160)",
                "N|WxH", Part::scene};
    row.apply = [](Options& o, const std::string& text, const std::string& flag) {
        const ImageSize size = parse_size(text, flag);
        o.scene.width = size.width;
        o.scene.height = size.height;
    };
    row.current = [](const Options& o) {
        const std::string width = std::to_string(o.scene.width);
        // A square image shows as one number ("512"), any other as "640x480".
        return o.scene.width == o.scene.height ? width : width + "x" + std::to_string(o.scene.height);
    };
    // On the page a side is 1 to kMostServedSide pixels.
    row.page = control("Image", "Size, pixels a side", Widget::size, 1, kMostServedSide, 1);
    return row;
}

Setting samples_row()
{
    Setting row{"spp", "Options", "camera samples per pixel (default 8)", "N", Part::image};
    row.apply = [](Options& o, const std::string& text, const std::string& flag) {
        // parse_count caps the command line at 4096; the page's control stops at 64.
        o.samples_per_pixel = parse_count(text, flag, kMostSamplesPerPixel);
    };
    row.current = [](const Options& o) { return std::to_string(o.samples_per_pixel); };
    row.page = control("Image", "Camera samples per pixel", Widget::count, 1, 64, 1);
    return row;
}

// The page's refinement, pass by pass: the command line renders its image
// of as many passes, bit for bit. The page asks for passes outside the
// look (its address holds the look; the passes are how far it has refined).
Setting passes_row()
{
    Setting row{"passes", "Options",
                "renders every pixel's --spp N times, each time from new random numbers, and averages them: "
                "the page's refinement, pass by pass (default 1)",
                "N", Part::image};
    // This row has no page control: the page sets its passes outside the look.
    row.apply = [](Options& o, const std::string& text, const std::string& flag) {
        o.passes = parse_count(text, flag, kMostPasses);
    };
    row.current = [](const Options& o) { return std::to_string(o.passes); };
    return row;
}

// --- The display: what a PNG and the page show of the render's light. The
// EXR keeps the light itself.

Setting exposure_row()
{
    // The command line takes any exposure within plus or minus kMostExposureStops; the page's
    // slider covers -10 to 10 stops.
    const Within range{-kMostExposureStops, kMostExposureStops, " stops"};
    Setting row{"exposure", "Options",
                "stops of exposure for the PNG and the page: +1 doubles the light shown (default 0; the EXR stays "
                "as rendered)",
                "STOPS", Part::display};
    row.apply = [range](Options& o, const std::string& text, const std::string& flag) {
        o.display.exposure = range.parse(text, flag);
    };
    row.current = [](const Options& o) { return number(o.display.exposure); };
    row.page = control("View", "Exposure, stops", Widget::slider, -10, 10, 0.1);
    return row;
}

Setting view_row()
{
    Setting row{"view", "Options",
                std::string("how light is shown: ") + listed(kViewNames, ", ", " or ") +
                    " (default filmic, which keeps highlights; standard clips at 1; clipping shows red where "
                    "standard clips and blue where it shows black)",
                "NAME", Part::display};
    row.apply = [](Options& o, const std::string& text, const std::string& flag) {
        o.display.view = named_value(kViewNames, text, flag, "a view");
    };
    row.current = [](const Options& o) { return std::string(name_of(kViewNames, o.display.view)); };
    row.page = control("View", "View transform", Widget::choice, 0, 0, 0, choices(kViewNames));
    return row;
}

// --- The stage

// A number of the stage's settings, any value the flag takes.
Setting stage_number(const char* name, const char* description, float StageSettings::*member, PageControl page)
{
    // No range check here: any number the flag parses is kept.
    Setting row{name, "Stage", description, "DEGREES", Part::scene};
    row.apply = [member](Options& o, const std::string& text, const std::string& flag) {
        o.scene.stage.*member = parse_number(text, flag);
    };
    row.current = [member](const Options& o) { return number(o.scene.stage.*member); };
    row.page = std::move(page);
    return row;
}

// A number of the stage's settings within one range, on the page a slider
// (over the whole range, unless given one of its own).
Setting stage_within(const char* name, const char* description, float StageSettings::*member, const char* label,
                     Within range, const char* form = "DEGREES", std::optional<PageControl> page = std::nullopt)
{
    Setting row{name, "Stage", description, form, Part::scene};
    // The Within range is copied into the lambda, so it lives as long as the row.
    row.apply = [member, range](Options& o, const std::string& text, const std::string& flag) {
        o.scene.stage.*member = range.parse(text, flag);
    };
    row.current = [member](const Options& o) { return number(o.scene.stage.*member); };
    // Without a control of its own, the row gets a Camera slider over the whole accepted range, in
    // steps of 1.
    row.page = page ? std::move(page)
                    : control("Camera", label, Widget::slider, static_cast<double>(range.low),
                              static_cast<double>(range.high), 1);
    return row;
}

// A path to a file the stage reads. The page never names a path: it chooses
// between the stage's own (kNoFile) and the file given to --serve at its start
// (kGivenFile), which the server puts in its place (server/look.h).
Setting stage_file(const char* name, const char* description, const char* form, std::string StageSettings::*member,
                   const char* label)
{
    Setting row{name, "Stage", description, form, Part::scene};
    row.apply = [member](Options& o, const std::string& text, const std::string& flag) {
        // Only an empty path is refused here; the file itself is not opened.
        if (text.empty())
            throw Failure(flag + ": the path is empty");
        o.scene.stage.*member = text;
    };
    row.current = [member](const Options& o) { return o.scene.stage.*member; };
    row.page = control("Stage", label, Widget::choice, 0, 0, 0, kNoFile);
    return row;
}

// A named value of the stage's settings, one of `names`; `what` names the
// kind in a refusal ("a shape").
template <class Value, std::size_t N>
Setting stage_choice(const char* name, std::string description, Value StageSettings::*member,
                     const Named<Value> (&names)[N], const char* what, const char* group, const char* label)
{
    Setting row{name, "Stage", std::move(description), "NAME", Part::scene};
    // `names` is captured by reference, so the array must outlive the table, which lasts until the
    // program ends.
    row.apply = [member, &names, what](Options& o, const std::string& text, const std::string& flag) {
        o.scene.stage.*member = named_value(names, text, flag, what);
    };
    row.current = [member, &names](const Options& o) { return std::string(name_of(names, o.scene.stage.*member)); };
    row.page = control(group, label, Widget::choice, 0, 0, 0, choices(names));
    return row;
}

void add_stage_rows(std::vector<Setting>& rows)
{
    rows.push_back(stage_choice("shape",
                                std::string("what the cloth covers: ") + listed(kShapeNames, ", ", " or ") +
                                    " (default cloth: draped over a ball)",
                                &StageSettings::shape, kShapeNames, "a shape", "Stage", "Shape"));

    rows.push_back(stage_file("mesh", "a Wavefront OBJ model in place of the shape, scaled to the stage", "FILE.obj",
                              &StageSettings::mesh, "Model"));

    rows.push_back(stage_choice("mesh-up",
                                "the model's up axis: y (most applications) or z (3ds Max, CAD) (default y)",
                                &StageSettings::mesh_up, kUpAxisNames, "an axis", "Stage", "Model's up axis"));

    // The page's slider covers 0.25 to 4, a narrower span than the 0.05 to 20 the flag accepts.
    rows.push_back(stage_within("mesh-scale",
                                "the model's size, 1 the stage's (its largest extent 2.4 units), 0.05 to 20 (default 1)",
                                &StageSettings::mesh_scale, "Model's size", {0.05f, 20.0f, ""}, "X",
                                control("Stage", "Model's size", Widget::slider, 0.25, 4, 0.05)));

    Setting backdrop{"backdrop", "Stage",
                     "sweep (a floor curving up into a wall), floor or none (default sweep; floor with --environment)",
                     "NAME", Part::scene};
    backdrop.apply = [](Options& o, const std::string& text, const std::string& flag) {
        o.scene.stage.backdrop = named_value(kBackdropNames, text, flag, "a backdrop");
    };
    backdrop.current = [](const Options& o) {
        // The backdrop is optional; an unset one shows as sweep.
        return std::string(name_of(kBackdropNames, o.scene.stage.backdrop.value_or(Backdrop::sweep)));
    };
    backdrop.page = control("Stage", "Backdrop", Widget::choice, 0, 0, 0, choices(kBackdropNames));
    rows.push_back(backdrop);

    rows.push_back(stage_file("environment",
                              "a latitude-longitude OpenEXR image lighting the cloth in place of the studio, and "
                              "seen behind it",
                              "FILE.exr", &StageSettings::environment, "Environment image"));

    // The page's Textures group: the colours' textures (the material's), then the stage's.
    rows.push_back(texture_row("diffuse-texture", napsheen::host::Field::diffuse_color, "Diffuse colour texture"));
    // The colour textures sit here, between the stage's files, so their rows keep the page's
    // Textures group in order.
    rows.push_back(texture_row("sheen-texture", napsheen::host::Field::sheen_color, "Sheen colour texture"));
    rows.push_back(stage_within("texture-tiling",
                                "repeats of the textures and the normal map across the cloth, 0.01 to 1000 (default 1: "
                                "once across a shape, as the model's coordinates say for a model)",
                                &StageSettings::texture_tiling, "Texture repeats", {0.01f, 1000.0f, ""}, "X",
                                control("Textures", "Repeats across the cloth", Widget::slider, 1, 64, 1)));
    Setting normal_map{"normal-map", "Stage",
                       "a tangent-space normal map (PNG codes as numbers, or OpenEXR; +y up the texture) bending the "
                       "cloth's normal before the shader sees it",
                       "FILE", Part::scene};
    normal_map.apply = [](Options& o, const std::string& text, const std::string& flag) {
        // The normal map's PNG codes are read as linear numbers, not sRGB colours, since they
        // encode directions.
        o.scene.stage.normal_map = read_texture(flag, text, PngCodes::linear);
    };
    normal_map.current = [](const Options& o) {
        return o.scene.stage.normal_map ? o.scene.stage.normal_map->path : std::string();
    };
    normal_map.page = control("Textures", "Normal map", Widget::choice, 0, 0, 0, kNoFile);
    rows.push_back(normal_map);
    rows.push_back(stage_within("normal-strength",
                                "how far the normal map bends the normal: 0 not at all, 1 as drawn, up to 4 (default 1)",
                                &StageSettings::normal_strength, "Normal map strength", {0.0f, 4.0f, ""}, "X",
                                control("Textures", "Normal map strength", Widget::slider, 0, 4, 0.05)));


    rows.push_back(stage_number("camera-angle", "degrees around the cloth, to the left (default 0)",
                                &StageSettings::camera_angle,
                                control("Camera", "Angle around the cloth, degrees", Widget::slider, -180, 180, 1)));
    rows.push_back(stage_within("camera-elevation", "degrees above the horizontal, -10 to 89 (default 22)",
                                &StageSettings::camera_elevation, "Elevation, degrees", {-10.0f, 89.0f, " degrees"}));
    rows.push_back(stage_within("fov", "vertical field of view in degrees, 5 to 120 (default 30)", &StageSettings::fov,
                                "Field of view, degrees", {5.0f, 120.0f, " degrees"}));

    // The distance is optional: an unset one lets the cloth fill the frame and shows as an empty
    // value.
    const Within distance_range{0.5f, 1000.0f, ""};
    Setting distance{"distance", "Stage",
                     "camera's distance from the cloth's centre, 0.5 to 1000 (default: the cloth fills the frame)", "X",
                     Part::scene};
    distance.apply = [distance_range](Options& o, const std::string& text, const std::string& flag) {
        o.scene.stage.distance = distance_range.parse(text, flag);
    };
    distance.current = [](const Options& o) {
        return o.scene.stage.distance ? number(*o.scene.stage.distance) : std::string();
    };
    distance.page = control("Camera", "Distance (empty: the cloth fills the frame)", Widget::number,
                            static_cast<double>(distance_range.low), static_cast<double>(distance_range.high), 0.1);
    rows.push_back(distance);
}

// --- The light rig: a key, a rim and a fill light, placed from the camera.

void add_light_rows(std::vector<Setting>& rows, const std::string& name, LightPlacement SceneSettings::*light,
                    const char* group, double most_intensity)
{
    // All of a light's rows share the help group "Light set-up"; `group` names the page group.
    const std::string help = "Light set-up";
    Setting type{name, help, "the " + name + " light: " + listed(kLightTypeNames, ", ", " or "), "TYPE", Part::scene};
    type.apply = [light](Options& o, const std::string& text, const std::string& flag) {
        (o.scene.*light).type = named_value(kLightTypeNames, text, flag, "a light type");
    };
    type.current = [light](const Options& o) { return std::string(name_of(kLightTypeNames, (o.scene.*light).type)); };
    type.page = control(group, "Type", Widget::choice, 0, 0, 0, choices(kLightTypeNames));
    rows.push_back(type);

    // Pushes each row straight into `rows`; its name is the light's plus the suffix, "key" and
    // "-angle" giving "key-angle".
    const auto number_row = [&](const char* suffix, const char* description, const char* form,
                                float LightPlacement::*member, PageControl page) {
        Setting row{name + suffix, help, description, form, Part::scene};
        row.apply = [light, member](Options& o, const std::string& text, const std::string& flag) {
            (o.scene.*light).*member = parse_number(text, flag);
        };
        row.current = [light, member](const Options& o) { return number((o.scene.*light).*member); };
        row.page = std::move(page);
        rows.push_back(row);
    };
    number_row("-angle", "degrees around the cloth from the camera, to the left", "DEGREES", &LightPlacement::angle,
               control(group, "Angle from the camera, degrees", Widget::slider, -180, 180, 1));
    number_row("-elevation", "degrees above the camera's elevation", "DEGREES", &LightPlacement::elevation,
               control(group, "Elevation, degrees", Widget::slider, -90, 90, 1));
    // The page's intensity slider tops out at most_intensity: 5 for the key, 10 for the rim and
    // the fill.
    number_row("-intensity", "light delivered at the cloth's centre", "X", &LightPlacement::intensity,
               control(group, "Intensity", Widget::slider, 0, most_intensity, 0.05));

    Setting color{name + "-color", help, "colour", "R,G,B", Part::scene};
    color.apply = [light](Options& o, const std::string& text, const std::string& flag) {
        // Any alpha the parsed colour carries is dropped; a light keeps three components.
        const miColor c = parse_rgb(text, flag);
        (o.scene.*light).color = {c.r, c.g, c.b};
    };
    color.current = [light](const Options& o) {
        const Rgb c = (o.scene.*light).color;
        return number(c.r) + "," + number(c.g) + "," + number(c.b);
    };
    color.page = control(group, "Colour", Widget::color, 0, 1, 0.01);
    rows.push_back(color);
}

// A sample count of the scene, capped on the command line at `most` and on
// the page at its control's high.
Setting count_row(const char* name, const char* help_group, const char* description, int SceneSettings::*member,
                  int most, PageControl page)
{
    Setting row{name, help_group, description, "N", Part::scene};
    // parse_count refuses text that is not a count or that exceeds `most`.
    row.apply = [member, most](Options& o, const std::string& text, const std::string& flag) {
        o.scene.*member = parse_count(text, flag, most);
    };
    row.current = [member](const Options& o) { return std::to_string(o.scene.*member); };
    row.page = std::move(page);
    return row;
}

void add_lighting_rows(std::vector<Setting>& rows)
{
    const char* const help = "Light set-up";
    Setting size{"light-size", help, "edge of the area lights (default 1.5)", "X", Part::scene};
    size.apply = [](Options& o, const std::string& text, const std::string& flag) {
        // A zero or negative edge is refused after parsing.
        o.scene.light_size = parse_number(text, flag);
        if (o.scene.light_size <= 0.0f)
            throw Failure(flag + ": " + text + " is too small; it must be above 0");
    };
    size.current = [](const Options& o) { return number(o.scene.light_size); };
    size.page = control("Lighting", "Area light size", Widget::slider, 0.05, 5, 0.05);
    rows.push_back(size);

    rows.push_back(count_row("area-samples", help, "samples per area light and shading call (default 1)",
                             &SceneSettings::area_samples, kMostAreaSamples,
                             control("Lighting", "Samples per area light", Widget::count, 1, 16, 1)));
    rows.push_back(count_row("gather-samples", help, "directions per irradiance request (default 2)",
                             &SceneSettings::gather_samples, kMostGatherSamples,
                             control("Lighting", "Indirect light directions", Widget::count, 1, 32, 1)));

    Setting link{"link", help, "the lights the cloth is linked to, for --light-mode 1", "NAMES", Part::scene};
    link.apply = [](Options& o, const std::string& text, const std::string& flag) {
        o.scene.links = parse_names(text, flag);
    };
    // An unset link list shows as the scene's light names.
    link.current = [](const Options& o) { return o.scene.links ? joined(*o.scene.links, ',') : kSceneLightNames; };
    link.page = control("Lighting", "Cloth linked to", Widget::names, 0, 0, 0, kSceneLightNames);
    rows.push_back(link);

    Setting sky{"sky", help,
                "intensity of the environment (the studio or --environment): its light and what is seen of it "
                "(default 1; 0 for none)",
                "X", Part::scene};
    sky.apply = [](Options& o, const std::string& text, const std::string& flag) {
        o.scene.sky = parse_number(text, flag);
        // Zero is accepted and turns the environment off; only negative values are refused.
        if (o.scene.sky < 0.0f)
            throw Failure(flag + ": " + text + " is negative; 0 turns the sky off");
    };
    sky.current = [](const Options& o) { return number(o.scene.sky); };
    sky.page = control("Environment", "Intensity", Widget::slider, 0, 4, 0.05);
    rows.push_back(sky);

    // The flag accepts up to a full turn either way; the page's slider covers only -180 to 180.
    rows.push_back(stage_within("environment-rotation",
                                "degrees the environment turns around the vertical axis, to the left, -360 to 360 "
                                "(default 0)",
                                &StageSettings::environment_turn, "Rotation, degrees", {-360.0f, 360.0f, " degrees"},
                                "DEGREES", control("Environment", "Rotation, degrees", Widget::slider, -180, 180, 1)));

    rows.push_back(stage_choice("background",
                                std::string("what is seen of the environment behind the stage: ") +
                                    listed(kBackgroundNames, ", ", " or ") + " (default shown); it lights the cloth alike",
                                &StageSettings::background, kBackgroundNames, "a background", "Environment",
                                "Background"));

    Setting samples{"environment-samples", "Stage", "environment samples per shading call (default 4)", "N",
                    Part::scene};
    samples.apply = [](Options& o, const std::string& text, const std::string& flag) {
        // parse_positive refuses zero and negatives, and the cap is checked afterwards; this row's
        // help group is "Stage", unlike its neighbours'.
        o.scene.environment_samples = parse_positive(text, flag);
        if (o.scene.environment_samples > kMostEnvironmentSamples)
            throw Failure(flag + ": " + text + " is too many; at most " + std::to_string(kMostEnvironmentSamples));
    };
    samples.current = [](const Options& o) { return std::to_string(o.scene.environment_samples); };
    samples.page = control("Environment", "Samples per shading call", Widget::count, 1, 16, 1);
    rows.push_back(samples);
}

std::vector<Setting> make_settings()
{
    std::vector<Setting> rows;
    rows.push_back(preset_row());
    // One row per parameter field, in field order; fields that are not parameters get no flag.
    for (int field = 0; field < kFieldCount; ++field)
        if (is_parameter(field))
            rows.push_back(field_row(field));
    rows.push_back(lights_row());
    rows.push_back(size_row());
    rows.push_back(samples_row());
    rows.push_back(passes_row());
    rows.push_back(exposure_row());
    rows.push_back(view_row());
    add_stage_rows(rows);
    // Each light gets a type, angle, elevation, intensity and colour row, named after it.
    add_light_rows(rows, "key", &SceneSettings::key, "Key light", 5);
    add_light_rows(rows, "rim", &SceneSettings::rim, "Rim light", 10);
    add_light_rows(rows, "fill", &SceneSettings::fill, "Fill light", 10);
    add_lighting_rows(rows);
    return rows;
}

} // namespace

const std::vector<Setting>& settings()
{
    // Built on the first call only; a function-local static is initialised once, even with several
    // threads.
    static const std::vector<Setting> rows = make_settings();
    return rows;
}

const Setting* setting_named(const std::string& name)
{
    // A linear search that returns the first row of that name, or null when none has it.
    for (const Setting& row : settings())
        if (row.name == name)
            return &row;
    return nullptr;
}

Options default_options()
{
    Options options;
    // A run starts from the first preset's values, matching what the preset row shows when none
    // was named.
    options.material.values = presets().front().values;
    return options;
}

// Applies the given settings in table order; `given` returns a row's text or null.
void apply_settings(Options& options, const std::function<const std::string*(const Setting&)>& given,
                    std::initializer_list<Part> parts)
{
    for (const Setting& row : settings()) {
        const std::string* text = given(row);
        // A row is skipped when no text is given for it or when its part is not among `parts`.
        if (text == nullptr || std::find(parts.begin(), parts.end(), row.part) == parts.end())
            continue;
        try {
            // The flag's long form, "--" plus the row's name, names the setting in a refusal.
            row.apply(options, *text, "--" + row.name);
        } catch (const Failure& failure) {
            // The refusal is rethrown with the row's name attached, so the caller can tell which
            // setting failed.
            throw SettingFailure(row.name, failure.what());
        }
    }
}

} // namespace preview
