/*
 * Holds a fixed table of the settings the page may change besides the material, one row per flag
 * in page order, and lets callers walk the table or find a row by its flag name. Each row carries
 * its heading, label, control, range and step, the comma-separated values of a choice control, and
 * a function that writes that setting's value from a default Options. The helpers above the table
 * turn enum, optional and colour fields into the same words and numbers a flag takes, so a default
 * reads like a value given on the command line. The table is built at static initialisation and
 * never changes.
 */
#include "server/look_keys.h"

#include "scene_language/value_text.h"

namespace preview {

namespace {

// Every float default goes through napsheen::mi::scalar_text, so a number on the page is written
// the same way the scene language writes it.
std::string number(float value) { return napsheen::mi::scalar_text(value); }

// Each enumerator has a case and there is no default label, so compilers that warn on unhandled
// enumerators flag a new light type; off, and any value outside the enumerators, both reach the
// final return.
std::string light_type_text(LightType type)
{
    switch (type) {
    case LightType::point:
        return "point";
    case LightType::distant:
        return "distant";
    case LightType::area:
        return "area";
    case LightType::off:
        break;
    }
    return "off";
}

// Three components joined by commas without spaces, as a colour flag takes them; a row with
// Widget::color reads it back in this R,G,B order.
std::string rgb_text(Rgb c) { return number(c.r) + "," + number(c.g) + "," + number(c.b); }

// An empty optional reads as sweep, so a default without a backdrop and one set explicitly to
// sweep give the same text.
std::string backdrop_text(const std::optional<Backdrop>& backdrop)
{
    switch (backdrop.value_or(Backdrop::sweep)) {
    case Backdrop::floor:
        return "floor";
    case Backdrop::none:
        return "none";
    case Backdrop::sweep:
        break;
    }
    return "sweep";
}

// Cloth is both its own case and the fallback, so any value that matches no case also reads as
// "cloth".
std::string shape_text(Shape shape)
{
    switch (shape) {
    case Shape::sphere:
        return "sphere";
    case Shape::cushion:
        return "cushion";
    case Shape::cloth:
        break;
    }
    return "cloth";
}

// Shared by the key, rim and fill rows; the order here is the order in which the page offers the
// values.
constexpr const char* kLightTypes = "area,point,distant,off";

// Counts are capped far below the command line's limits: each is a
// multiplier of one request's work.
const LookKey kKeys[] = {
    {"Image", "size", "Size, pixels a side", Widget::size, 1, kMostServedSide, 1, nullptr,
     [](const Options& o) { return std::to_string(o.scene.width); }},
    {"Image", "spp", "Camera samples per pixel", Widget::count, 1, 64, 1, nullptr,
     [](const Options& o) { return std::to_string(o.samples_per_pixel); }},

    {"Stage", "shape", "Shape", Widget::choice, 0, 0, 0, "cloth,sphere,cushion",
     [](const Options& o) { return shape_text(o.scene.stage.shape); }},
    {"Stage", "backdrop", "Backdrop", Widget::choice, 0, 0, 0, "sweep,floor,none",
     [](const Options& o) { return backdrop_text(o.scene.stage.backdrop); }},
    {"Camera", "camera-angle", "Angle around the cloth, degrees", Widget::slider, -180, 180, 1, nullptr,
     [](const Options& o) { return number(o.scene.stage.camera_angle); }},
    {"Camera", "camera-elevation", "Elevation, degrees", Widget::slider, -10, 89, 1, nullptr,
     [](const Options& o) { return number(o.scene.stage.camera_elevation); }},
    {"Camera", "fov", "Field of view, degrees", Widget::slider, 5, 120, 1, nullptr,
     [](const Options& o) { return number(o.scene.stage.fov); }},
    {"Camera", "distance", "Distance (empty: the cloth fills the frame)", Widget::number, 0.5, 50, 0.1, nullptr,
     [](const Options& o) { return o.scene.stage.distance ? number(*o.scene.stage.distance) : std::string(); }},
    {"Key light", "key", "Type", Widget::choice, 0, 0, 0, kLightTypes,
     [](const Options& o) { return light_type_text(o.scene.key.type); }},
    {"Key light", "key-angle", "Angle from the camera, degrees", Widget::slider, -180, 180, 1, nullptr,
     [](const Options& o) { return number(o.scene.key.angle); }},
    {"Key light", "key-elevation", "Elevation, degrees", Widget::slider, -90, 90, 1, nullptr,
     [](const Options& o) { return number(o.scene.key.elevation); }},
    {"Key light", "key-intensity", "Intensity", Widget::slider, 0, 5, 0.05, nullptr,
     [](const Options& o) { return number(o.scene.key.intensity); }},
    {"Key light", "key-color", "Colour", Widget::color, 0, 1, 0.01, nullptr,
     [](const Options& o) { return rgb_text(o.scene.key.color); }},

    {"Rim light", "rim", "Type", Widget::choice, 0, 0, 0, kLightTypes,
     [](const Options& o) { return light_type_text(o.scene.rim.type); }},
    {"Rim light", "rim-angle", "Angle from the camera, degrees", Widget::slider, -180, 180, 1, nullptr,
     [](const Options& o) { return number(o.scene.rim.angle); }},
    {"Rim light", "rim-elevation", "Elevation, degrees", Widget::slider, -90, 90, 1, nullptr,
     [](const Options& o) { return number(o.scene.rim.elevation); }},
    {"Rim light", "rim-intensity", "Intensity", Widget::slider, 0, 10, 0.05, nullptr,
     [](const Options& o) { return number(o.scene.rim.intensity); }},
    {"Rim light", "rim-color", "Colour", Widget::color, 0, 1, 0.01, nullptr,
     [](const Options& o) { return rgb_text(o.scene.rim.color); }},

    {"Fill light", "fill", "Type", Widget::choice, 0, 0, 0, kLightTypes,
     [](const Options& o) { return light_type_text(o.scene.fill.type); }},
    {"Fill light", "fill-angle", "Angle from the camera, degrees", Widget::slider, -180, 180, 1, nullptr,
     [](const Options& o) { return number(o.scene.fill.angle); }},
    {"Fill light", "fill-elevation", "Elevation, degrees", Widget::slider, -90, 90, 1, nullptr,
     [](const Options& o) { return number(o.scene.fill.elevation); }},
    {"Fill light", "fill-intensity", "Intensity", Widget::slider, 0, 10, 0.05, nullptr,
     [](const Options& o) { return number(o.scene.fill.intensity); }},
    {"Fill light", "fill-color", "Colour", Widget::color, 0, 1, 0.01, nullptr,
     [](const Options& o) { return rgb_text(o.scene.fill.color); }},

    {"Lighting", "light-size", "Area light size", Widget::slider, 0.05, 5, 0.05, nullptr,
     [](const Options& o) { return number(o.scene.light_size); }},
    {"Lighting", "area-samples", "Samples per area light", Widget::count, 1, 16, 1, nullptr,
     [](const Options& o) { return std::to_string(o.scene.area_samples); }},
    {"Lighting", "gather-samples", "Indirect light directions", Widget::count, 1, 32, 1, nullptr,
     [](const Options& o) { return std::to_string(o.scene.gather_samples); }},
    {"Lighting", "link", "Cloth linked to", Widget::names, 0, 0, 0, kSceneLightNames,
     [](const Options&) { return std::string(kSceneLightNames); }},
    {"Environment", "sky", "Studio brightness", Widget::slider, 0, 4, 0.05, nullptr,
     [](const Options& o) { return number(o.scene.sky); }},
    {"Environment", "environment-samples", "Samples per shading call", Widget::count, 1, 16, 1, nullptr,
     [](const Options& o) { return std::to_string(o.scene.environment_samples); }},
};

} // namespace

// Pointers into the static array, valid for the whole run; walking from begin to end visits the
// table's 29 rows in page order.
const LookKey* look_keys_begin() { return std::begin(kKeys); }
const LookKey* look_keys_end() { return std::end(kKeys); }

// Finds the row whose flag name equals `name` exactly, including case, and returns a pointer into
// the static table, never a copy.
const LookKey* look_key(const std::string& name)
{
    // A plain linear scan is enough for a table this short; no two rows share a name, so the first
    // match is the only match.
    for (const LookKey& key : kKeys)
        if (name == key.name)
            return &key;
    // Any name not in the table, such as an output or thread flag, gets nullptr; this is how a
    // flag the page may not set is told apart from one it may.
    return nullptr;
}

} // namespace preview
