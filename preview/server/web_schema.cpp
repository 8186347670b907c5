/*
 * Builds the page's control schema as one JSON string. Rows of settings() that have a page entry
 * are turned into controls, from the material declaration when the row has a field index and from
 * the page entry otherwise, and gathered in order into named groups. Presets are sent as the
 * preset control's choices and again with each parameter field's value text.
 */
#include "server/web_schema.h"

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "command_line/settings.h"
#include "material/declaration.h"
#include "material/presets.h"
#include "scene_language/value_text.h"
#include "util/values.h"

namespace preview {

namespace {

namespace mi = napsheen::mi;
using nlohmann::json;

// The name each Widget is sent under in a setting control's "widget".
constexpr Named<Widget> kWidgetNames[] = {
    {"slider", Widget::slider}, {"count", Widget::count}, {"choice", Widget::choice}, {"color", Widget::color},
    {"names", Widget::names},   {"size", Widget::size},   {"number", Widget::number}};

// Reads the atom's leading number; text that strtod cannot read gives 0.
double number(const mi::Atom& atom) { return std::strtod(atom.text.c_str(), nullptr); }

// The gui control's "range" low and high, when it gives them.
void add_gui_range(json& control, const mi::GuiControl& gui)
{
    // A range with any count of values other than two adds nothing.
    if (const mi::GuiAttribute* range = gui.attribute("range"); range != nullptr && range->values.size() == 2) {
        control["low"] = number(range->values[0]);
        control["high"] = number(range->values[1]);
    }
}

// Numbers the items up from `first`, truncated to int: items "a", "b", "c" with first 1.0 get
// values "1", "2", "3".
json choice_items(const mi::GuiAttribute& items, double first)
{
    json choices = json::array();
    for (std::size_t i = 0; i < items.values.size(); ++i)
        choices.push_back({{"value", std::to_string(static_cast<int>(first) + static_cast<int>(i))},
                           {"label", items.values[i].text}});
    return choices;
}

// A parameter field's control: its label, slider range and limits from the declaration.
json material_control(const Setting& row, const Options& defaults)
{
    const int field = row.field;
    const mi::DocumentedParameter& declared = declared_parameter(field);
    json control = {{"key", row.name}, {"name", kRecordFields[field].name}, {"label", declared.label},
                    {"description", row.description}};
    const FieldKind kind = kRecordFields[field].kind;
    // Color fields get a color picker, scalars a slider, and any other kind a count.
    control["widget"] = kind == FieldKind::color ? "color" : kind == FieldKind::scalar ? "slider" : "count";
    control["step"] = kind == FieldKind::integer ? 1.0 : 0.01;
    control["default"] = row.current(defaults);
    const mi::Annotations& limits = declared.parameter->annotations;
    // Only the first min and max annotations are used; a field with none sends neither key.
    if (!limits.min.empty())
        control["min"] = number(limits.min.front());
    if (!limits.max.empty())
        control["max"] = number(limits.max.front());
    if (declared.control != nullptr) {
        add_gui_range(control, *declared.control);
        if (const mi::GuiAttribute* items = declared.control->attribute("items"); items != nullptr) {
            control["widget"] = "choice";
            // Items replace the widget with a choice, numbered from the "low" that add_gui_range
            // set just before, or from 0 when no two-value range was given.
            control["choices"] = choice_items(*items, control.value("low", 0.0));
        }
    }
    return control;
}

json preset_choice()
{
    json choices = json::array();
    for (const Preset& preset : presets())
        choices.push_back({{"value", preset.name}, {"label", preset.name}, {"look", preset.look}});
    return choices;
}

// A file setting: the stage's own (no texture), or the file given to --serve by its name.
json file_choice(json control, const std::string& given, bool texture)
{
    // The no-file choice always comes first; the given file is added only when one was given, and
    // is then the default.
    json choices = json::array(
        {{{"value", kNoFile}, {"label", std::string(kNoFile) + (texture ? ": no texture" : ": the stage's own")}}});
    if (!given.empty())
        choices.push_back({{"value", kGivenFile}, {"label", std::filesystem::path(given).filename().string()}});
    control["choices"] = choices;
    control["default"] = given.empty() ? kNoFile : kGivenFile;
    return control;
}

json setting_control(const Setting& row, const Options& defaults, const ServeSettings& files)
{
    const PageControl& page = *row.page;
    json control = {{"key", row.name},
                    {"label", page.label},
                    {"widget", name_of(kWidgetNames, page.widget)},
                    {"default", row.current(defaults)},
                    {"description", row.description}};
    // The preset control's choices come from presets(), not from its page entry.
    if (row.name == "preset") {
        control["choices"] = preset_choice();
        return control;
    }
    // A row with a served file becomes a file choice; the no-file label says "no texture" for
    // every row except mesh and environment.
    if (const std::string* given = files.given_file(row.name))
        return file_choice(control, *given, row.name != "mesh" && row.name != "environment");
    if (page.widget == Widget::names) {
        // A names widget passes the page's choices text through unsplit.
        control["choices"] = page.choices;
        return control;
    }
    if (page.widget == Widget::choice) {
        json choices = json::array();
        for (const std::string& value : split(page.choices, ','))
            choices.push_back({{"value", value}, {"label", value}});
        control["choices"] = choices;
        return control;
    }
    // Every other widget sends the page's low, high and step.
    control["low"] = page.low;
    control["high"] = page.high;
    control["step"] = page.step;
    return control;
}

json preset_values()
{
    json list = json::array();
    for (const Preset& preset : presets()) {
        json values = json::object();
        for (int field = 0; field < kFieldCount; ++field)
            if (is_parameter(field))
                values[field_flag(field).substr(2)] = flag_value_text(get_field(preset.values, field));
        list.push_back({{"name", preset.name}, {"look", preset.look}, {"values", values}});
    }
    return list;
}

} // namespace

std::string web_schema_json(const ServeSettings& files)
{
    const Options defaults = default_options();
    json groups = json::array();
    for (const Setting& row : settings()) {
        if (!row.page)
            continue;
        // A new group opens only when the group name differs from the previous row's, so rows of
        // one group stay together only when adjacent.
        if (groups.empty() || groups.back()["name"] != row.page->group)
            groups.push_back({{"name", row.page->group}, {"controls", json::array()}});
        // A field index of 0 or more marks a material parameter; a negative index marks another
        // setting.
        groups.back()["controls"].push_back(row.field >= 0 ? material_control(row, defaults)
                                                           : setting_control(row, defaults, files));
    }
    return json{{"groups", groups}, {"presets", preset_values()}, {"most_side", kMostServedSide}}.dump();
}

} // namespace preview
