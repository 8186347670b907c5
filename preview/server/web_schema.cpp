#include "server/web_schema.h"

#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>

#include "command_line/options.h"
#include "material/declaration.h"
#include "material/presets.h"
#include "scene_language/value_text.h"
#include "server/look_keys.h"
#include "util/values.h"

namespace preview {

namespace {

namespace mi = napsheen::mi;
using nlohmann::json;

const char* widget_name(Widget widget)
{
    switch (widget) {
    case Widget::slider:
        return "slider";
    case Widget::count:
        return "count";
    case Widget::choice:
        return "choice";
    case Widget::color:
        return "color";
    case Widget::names:
        return "names";
    case Widget::number:
        return "number";
    case Widget::size:
        break;
    }
    return "size";
}

double number(const mi::Atom& atom) { return std::strtod(atom.text.c_str(), nullptr); }

// The gui control's "range" low and high, when it gives them.
void add_gui_range(json& control, const mi::GuiControl& gui)
{
    if (const mi::GuiAttribute* range = gui.attribute("range"); range != nullptr && range->values.size() == 2) {
        control["low"] = number(range->values[0]);
        control["high"] = number(range->values[1]);
    }
}

json choice_items(const mi::GuiAttribute& items, double first)
{
    json choices = json::array();
    for (std::size_t i = 0; i < items.values.size(); ++i)
        choices.push_back({{"value", std::to_string(static_cast<int>(first) + static_cast<int>(i))},
                           {"label", items.values[i].text}});
    return choices;
}

json material_control(int field, const std::map<std::string, std::string>& help)
{
    const mi::DocumentedParameter& declared = declared_parameter(field);
    const std::string key = field_flag(field).substr(2);
    json control = {{"key", key}, {"name", kRecordFields[field].name}, {"label", declared.label},
                    {"description", help.at(key)}};
    const FieldKind kind = kRecordFields[field].kind;
    control["widget"] = kind == FieldKind::color ? "color" : kind == FieldKind::scalar ? "slider" : "count";
    control["step"] = kind == FieldKind::integer ? 1.0 : 0.01;
    control["default"] = flag_value_text(get_field(declared_defaults(), field));
    const mi::Annotations& limits = declared.parameter->annotations;
    if (!limits.min.empty())
        control["min"] = number(limits.min.front());
    if (!limits.max.empty())
        control["max"] = number(limits.max.front());
    if (declared.control != nullptr) {
        add_gui_range(control, *declared.control);
        if (const mi::GuiAttribute* items = declared.control->attribute("items"); items != nullptr) {
            control["widget"] = "choice";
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

json material_group(const std::map<std::string, std::string>& help)
{
    json controls = json::array();
    controls.push_back({{"key", "preset"},
                        {"label", "Preset"},
                        {"widget", "choice"},
                        {"choices", preset_choice()},
                        {"default", presets().front().name},
                        {"description", help.at("preset")}});
    for (int field = 0; field < kFieldCount; ++field)
        if (is_parameter(field))
            controls.push_back(material_control(field, help));
    controls.push_back({{"key", "lights"},
                        {"label", "Lights"},
                        {"widget", "names"},
                        {"choices", kSceneLightNames},
                        {"default", kSceneLightNames},
                        {"description", help.at("lights")}});
    return {{"name", "Material"}, {"controls", controls}};
}

json look_key_control(const LookKey& key, const Options& defaults, const std::map<std::string, std::string>& help)
{
    json control = {{"key", key.name},
                    {"label", key.label},
                    {"widget", widget_name(key.widget)},
                    {"default", key.default_text(defaults)},
                    {"description", help.at(key.name)}};
    if (key.widget != Widget::choice && key.widget != Widget::names) {
        control["low"] = key.low;
        control["high"] = key.high;
        control["step"] = key.step;
    }
    if (key.choices != nullptr) {
        json choices = json::array();
        for (const std::string& value : split(key.choices, ','))
            choices.push_back({{"value", value}, {"label", value}});
        control["choices"] = key.widget == Widget::names ? json(key.choices) : choices;
    }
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

std::string flag_value_text(const FieldValue& value)
{
    if (const miColor* c = std::get_if<miColor>(&value)) {
        std::string text = mi::scalar_text(c->r) + "," + mi::scalar_text(c->g) + "," + mi::scalar_text(c->b);
        return c->a == 1.0f ? text : text + "," + mi::scalar_text(c->a);
    }
    if (const miScalar* s = std::get_if<miScalar>(&value))
        return mi::scalar_text(*s);
    return std::to_string(std::get<miInteger>(value));
}

std::string web_schema_json()
{
    std::map<std::string, std::string> help;
    for (const FlagInfo& flag : flag_table())
        help[flag.name] = flag.description;
    const std::optional<Options> defaults = parse_arguments({});

    json groups = json::array({material_group(help)});
    for (const LookKey* key = look_keys_begin(); key != look_keys_end(); ++key) {
        if (groups.back()["name"] != key->group)
            groups.push_back({{"name", key->group}, {"controls", json::array()}});
        groups.back()["controls"].push_back(look_key_control(*key, *defaults, help));
    }
    return json{{"groups", groups}, {"presets", preset_values()}, {"most_side", kMostServedSide}}.dump();
}

} // namespace preview
