// The settings of a render that the command line and the look-development
// page share: one row each, from which the command line's flags (CLI11),
// the page's controls (server/web_schema.h) and the page's reading of a
// look (server/look.h) all come. A row names its flag and the page's key,
// says how its text sets the options, what the options hold for it, and,
// when the page offers it, the page's control. The flags of a run alone
// (the output, the modes, the files a run reads, the threads) are the
// command line's own (options.cpp).
#ifndef NAPSHEEN_PREVIEW_COMMAND_LINE_SETTINGS_H
#define NAPSHEEN_PREVIEW_COMMAND_LINE_SETTINGS_H

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "command_line/options.h"
#include "util/failure.h"

namespace preview {

// What a setting sets: the image's samples, how a PNG of the render shows it
// (the display: no change to the render itself), the scene (any change
// builds the stage again), the material's base (the preset) or a material
// field given on top of it.
enum class Part { image, display, scene, material_base, material };

enum class Widget { slider, count, choice, color, names, size, number };

// The page's control. A count's and a size's high is also the most a request
// may ask of the server: each multiplies one render's work.
struct PageControl {
    std::string group; // the page's heading
    std::string label;
    Widget widget = Widget::slider;
    double low = 0, high = 0, step = 0; // not for a choice or a list of names
    std::string choices;                // a choice's values or the names offered, comma-separated
};

struct Setting {
    Setting(std::string name_, std::string help_group_, std::string description_, std::string value_form_, Part part_,
            int field_ = -1)
        : name(std::move(name_)), help_group(std::move(help_group_)), description(std::move(description_)),
          value_form(std::move(value_form_)), part(part_), field(field_)
    {
    }

    std::string name;        // the flag's long name, and the page's key: "key-angle"
    std::string help_group;  // the flag's heading in --help
    std::string description; // the flag's help, and the control's
    std::string value_form;  // "DEGREES", "R,G,B", ...
    Part part = Part::scene;
    int field = -1; // the record field a material field's row sets
    // Sets the options from the text; Failure naming `flag` for a malformed
    // or out-of-range value.
    std::function<void(Options& options, const std::string& text, const std::string& flag)> apply;
    // The options' value as the flag takes it: the page's default.
    std::function<std::string(const Options& options)> current;
    std::optional<PageControl> page; // none: the command line's alone
};

// Every row, in the order they are applied (the preset before the fields it
// underlies) and the page shows them.
const std::vector<Setting>& settings();

const Setting* setting_named(const std::string& name);

// The options every render starts from: the default material (the first
// preset), the default stage, lights and samples.
Options default_options();

// Applies, in the table's order, each row of the parts asked for (all) that
// `given` has a text for (null: none). SettingFailure naming the first row
// that refuses its text.
void apply_settings(Options& options, const std::function<const std::string*(const Setting& row)>& given,
                    std::initializer_list<Part> parts = {Part::image, Part::display, Part::scene,
                                                         Part::material_base, Part::material});

// The lights of the preview's scene, as --lights and --link name them.
inline constexpr const char* kSceneLightNames = "key,rim,fill,environment";

// What the page's choice of a file setting (kFileSettings: --mesh,
// --environment, the textures) takes: the stage's own (the shape, the
// studio; no texture), or the file given to --serve.
inline constexpr const char* kNoFile = "none";
inline constexpr const char* kGivenFile = "given";

// The most pixels a side of an image the page asks for.
inline constexpr int kMostServedSide = 1024;

} // namespace preview

#endif
