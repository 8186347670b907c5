// The shipped declaration, napSheen.mi, read with the package's own parser:
// it lays the record out as the library reads it, gives every parameter a
// default of its type inside its ranges, annotates each parameter as a node
// factory reads it, labels each in its gui block once and describes each;
// and the presets, napSheen_presets.mi, fit it.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>

#include "documented_shader.h"
#include "record_fields.h"
#include "scene_language/scene_file.h"
#include "scene_language/value_conversion.h"

namespace napsheen_test {

using napsheen::host::FieldKind;
using napsheen::host::kRecordFields;
using napsheen::host::RecordField;
namespace mi = napsheen::mi;

namespace {

const std::string kFile = NAPSHEEN_DECLARATION;

struct DeclaredParameter {
    std::string kind, name;
    bool operator==(const DeclaredParameter& o) const { return kind == o.kind && name == o.name; }
};

std::ostream& operator<<(std::ostream& out, const DeclaredParameter& p) { return out << p.kind << " \"" << p.name << '"'; }

// What the declaration must say: one parameter per field, except that the
// host lays an array out as three fields (offset, count, storage).
std::vector<DeclaredParameter> parameters_of_the_record()
{
    std::vector<DeclaredParameter> expected;
    for (const RecordField& field : kRecordFields) {
        switch (field.kind) {
        case FieldKind::color: expected.push_back({"color", field.name}); break;
        case FieldKind::scalar: expected.push_back({"scalar", field.name}); break;
        case FieldKind::integer: expected.push_back({"integer", field.name}); break;
        case FieldKind::light_array:
            expected.resize(expected.size() - 2); // light_offset and light_count
            expected.push_back({"array light", field.name});
            break;
        }
    }
    return expected;
}

class Declaration : public ::testing::Test {
protected:
    static void SetUpTestSuite() { scene_ = new mi::SceneFile(mi::read_scene_file(kFile)); }
    static void TearDownTestSuite()
    {
        delete scene_;
        scene_ = nullptr;
    }

    static const mi::Declaration& napSheen() { return scene_->declarations.front(); }
    static const mi::SceneFile& scene() { return *scene_; }

private:
    static mi::SceneFile* scene_;
};

mi::SceneFile* Declaration::scene_ = nullptr;

mi::Value numbers(const std::vector<mi::Atom>& atoms)
{
    mi::Value value;
    value.atoms = atoms;
    if (!atoms.empty())
        value.position = atoms.front().position;
    return value;
}

float number(const mi::Atom& atom, const std::string& name) { return mi::to_scalar(numbers({atom}), name, kFile); }

// The channels of a colour, or the one number of a scalar or integer.
std::vector<float> channels(const mi::Type& type, const mi::Value& value, const std::string& name)
{
    if (type.base == mi::BaseType::color) {
        const mi::Color c = mi::to_color(value, name, kFile);
        return {c.r, c.g, c.b, c.a};
    }
    if (type.base == mi::BaseType::integer)
        return {static_cast<float>(mi::to_integer(value, name, kFile))};
    return {mi::to_scalar(value, name, kFile)};
}

std::string at(const mi::SourcePosition& position)
{
    return kFile + ":" + std::to_string(position.line) + ":" + std::to_string(position.column);
}

TEST_F(Declaration, DeclaresTheRecordInOrder)
{
    ASSERT_EQ(scene().declarations.size(), 1u);
    const mi::Declaration& d = napSheen();
    EXPECT_EQ(d.name, "napSheen");
    EXPECT_EQ(mi::type_name(d.result), "color");
    EXPECT_EQ(d.version, 2);
    EXPECT_EQ(d.apply, std::vector<std::string>{"material"});
    std::vector<DeclaredParameter> declared;
    for (const mi::Parameter& p : d.parameters)
        declared.push_back({mi::type_name(p.type), p.name});
    EXPECT_EQ(declared, parameters_of_the_record());
}

TEST_F(Declaration, GivesEveryParameterADefaultOfItsType)
{
    for (const mi::Parameter& p : napSheen().parameters) {
        SCOPED_TRACE(p.name);
        if (p.type.array) {
            EXPECT_FALSE(p.default_value) << "the host fills the light list from the scene";
            continue;
        }
        ASSERT_TRUE(p.default_value) << at(p.position);
        EXPECT_NO_THROW(mi::check_value(p.type, *p.default_value, p.name, kFile));
        EXPECT_NE(p.default_value->kind, mi::Value::Kind::connection);
    }
}

// What a node factory reads after a parameter of each type: a colour's
// default is three numbers and it has no ranges; a scalar's and an
// integer's are one number each; a light list takes a short name only.
TEST_F(Declaration, AnnotatesEachParameterAsNodeFactoriesReadThem)
{
    std::set<std::string> shortnames;
    for (const mi::Parameter& p : napSheen().parameters) {
        SCOPED_TRACE(p.name);
        const mi::Annotations& a = p.annotations;
        ASSERT_TRUE(a.shortname) << at(p.position) << ": no short name";
        EXPECT_TRUE(std::regex_match(a.shortname->text, std::regex("[a-z]{2,3}"))) << a.shortname->text;
        EXPECT_TRUE(shortnames.insert(a.shortname->text).second) << "short name used twice: " << a.shortname->text;
        EXPECT_FALSE(a.hidden);

        if (p.type.array) {
            EXPECT_TRUE(a.default_value.empty() && a.min.empty() && a.max.empty() && !a.softmin && !a.softmax);
            continue;
        }
        const bool color = p.type.base == mi::BaseType::color;
        ASSERT_EQ(a.default_value.size(), color ? 3u : 1u) << at(*a.position);
        if (color) {
            EXPECT_TRUE(a.min.empty() && a.max.empty() && !a.softmin && !a.softmax) << "colours take no ranges";
        }
        for (const std::vector<mi::Atom>* limit : {&a.min, &a.max})
            EXPECT_LE(limit->size(), 1u);
        if (p.type.base == mi::BaseType::integer) {
            for (const std::vector<mi::Atom>* given : {&a.default_value, &a.min, &a.max})
                for (const mi::Atom& n : *given)
                    EXPECT_EQ(n.text.find_first_of(".eE"), std::string::npos) << at(n.position) << ": not an integer";
        }

        // The annotation's default is the declaration's.
        const std::vector<float> declared = channels(p.type, *p.default_value, p.name);
        for (std::size_t i = 0; i < a.default_value.size(); ++i)
            EXPECT_EQ(number(a.default_value[i], p.name), declared[i]) << at(a.default_value[i].position);
    }
    const std::optional<mi::Atom>& nodeid = napSheen().requirements.nodeid;
    ASSERT_TRUE(nodeid) << "no #: nodeid in the requirements";
    // Maya keeps ids 0 to 0x7FFFF for nodes that stay within one site.
    const int id = std::stoi(nodeid->text);
    EXPECT_GE(id, 0);
    EXPECT_LE(id, 0x7FFFF);
}

// min <= softmin <= default <= softmax <= max, of those given; the gui's
// range is the soft range, and a colour's every channel lies in it.
TEST_F(Declaration, KeepsEveryDefaultInsideItsRanges)
{
    const mi::Gui* gui = scene().gui("gui_napSheen");
    ASSERT_NE(gui, nullptr);
    for (const mi::Parameter& p : napSheen().parameters) {
        if (p.type.array)
            continue;
        SCOPED_TRACE(p.name);
        const mi::Annotations& a = p.annotations;
        // Each bound given, from the lowest to the highest, with every channel in its place.
        std::vector<std::pair<const char*, float>> lower, upper;
        if (!a.min.empty())
            lower.emplace_back("min", number(a.min.front(), p.name));
        if (a.softmin)
            lower.emplace_back("softmin", number(*a.softmin, p.name));
        if (a.softmax)
            upper.emplace_back("softmax", number(*a.softmax, p.name));
        if (!a.max.empty())
            upper.emplace_back("max", number(a.max.front(), p.name));
        const std::vector<float> values = channels(p.type, *p.default_value, p.name);
        for (std::size_t i = 0; i < std::min<std::size_t>(values.size(), 3); ++i) {
            std::vector<std::pair<const char*, float>> order = lower;
            order.emplace_back("default", values[i]);
            order.insert(order.end(), upper.begin(), upper.end());
            for (std::size_t j = 1; j < order.size(); ++j)
                EXPECT_LE(order[j - 1].second, order[j].second) << order[j - 1].first << " above " << order[j].first;
        }

        const mi::GuiControl* control = nullptr;
        for (const mi::GuiControl& c : gui->controls)
            if (c.name == p.name)
                control = &c;
        ASSERT_NE(control, nullptr);
        const mi::GuiAttribute* range = control->attribute("range");
        ASSERT_NE(range, nullptr) << at(control->position) << ": no range";
        ASSERT_EQ(range->values.size(), 2u);
        const float low = number(range->values[0], p.name), high = number(range->values[1], p.name);
        for (std::size_t i = 0; i < std::min<std::size_t>(values.size(), 3); ++i) {
            EXPECT_LE(low, values[i]);
            EXPECT_LE(values[i], high);
        }
        if (p.type.base != mi::BaseType::color) {
            const std::optional<mi::Atom>& soft_low = a.softmin ? a.softmin : std::optional<mi::Atom>(a.min.front());
            const std::optional<mi::Atom>& soft_high =
                a.softmax ? a.softmax : std::optional<mi::Atom>(a.max.front());
            EXPECT_EQ(low, number(*soft_low, p.name)) << at(range->position);
            EXPECT_EQ(high, number(*soft_high, p.name)) << at(range->position);
        }
    }
}

TEST_F(Declaration, LabelsEveryParameterOnceInTheGui)
{
    ASSERT_EQ(scene().guis.size(), 1u);
    const mi::Gui& gui = scene().guis.front();
    EXPECT_EQ(gui.name, "gui_napSheen");
    ASSERT_FALSE(gui.controls.empty());
    const mi::GuiControl& global = gui.controls.front();
    EXPECT_EQ(global.name, "Global");
    EXPECT_EQ(global.type, "Global");
    ASSERT_NE(global.attribute("category"), nullptr);
    EXPECT_EQ(global.attribute("category")->values.front().text, "Material");
    ASSERT_NE(global.attribute("uiName"), nullptr);

    const std::vector<mi::Parameter>& parameters = napSheen().parameters;
    ASSERT_EQ(gui.controls.size(), parameters.size() + 1) << "one control per parameter";
    std::set<std::string> labels;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const mi::Parameter& p = parameters[i];
        const mi::GuiControl& control = gui.controls[i + 1];
        SCOPED_TRACE(p.name);
        EXPECT_EQ(control.name, p.name) << at(control.position) << ": controls in the declaration's order";
        EXPECT_EQ(control.type, mi::type_name(p.type)) << at(control.position);
        const mi::GuiAttribute* label = control.attribute("uiName");
        ASSERT_NE(label, nullptr) << at(control.position);
        ASSERT_EQ(label->values.size(), 1u);
        // In words: "Retro spread", not retro_spread.
        EXPECT_TRUE(std::regex_match(label->values.front().text, std::regex("[A-Z][a-z]*( [a-z]+)*")))
            << label->values.front().text;
        EXPECT_TRUE(labels.insert(label->values.front().text).second);
        if (p.type.array)
            continue;
        const mi::GuiAttribute* value = control.attribute("value");
        ASSERT_NE(value, nullptr) << at(control.position);
        EXPECT_EQ(channels(p.type, numbers(value->values), p.name), channels(p.type, *p.default_value, p.name))
            << at(value->position) << ": the gui's default is not the declaration's";
    }

    // light_mode is a choice of three named values: 0, 1 and 2.
    const mi::GuiAttribute* items = gui.controls[8].attribute("items");
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->values.size(), 3u);
    for (const mi::Atom& item : items->values)
        EXPECT_EQ(item.kind, mi::Atom::Kind::string);
    const mi::Annotations& mode = napSheen().parameter("light_mode")->annotations;
    EXPECT_EQ(mode.min.front().text, "0");
    EXPECT_EQ(mode.max.front().text, "2");
}

// Each parameter's one description: the comment above it, in sentences, the
// first a summary that tables and help show alone.
TEST_F(Declaration, DescribesEveryParameter)
{
    const mi::DocumentedShader documented = mi::read_documented_shader(kFile, "napSheen");
    for (const mi::DocumentedParameter& p : documented.parameters) {
        SCOPED_TRACE(p.parameter->name);
        ASSERT_FALSE(p.description.empty()) << at(p.parameter->position) << ": no comment above the parameter";
        EXPECT_TRUE(std::regex_match(p.description, std::regex("[A-Z0-9].*\\.")))
            << "sentences, from a capital to a full stop: " << p.description;
        EXPECT_LE(mi::summary(p.description).size(), 140u) << "a summary short enough for a table and --help";
    }
}

// The presets: one named instance per look, each described by the comment
// above it, fitting the declaration, leaving the light list to the scene;
// the first, the default material, sets nothing, so that it is the
// declaration's defaults.
TEST(Presets, AreInstancesOfTheDeclaration)
{
    const std::string file = NAPSHEEN_PRESETS;
    const mi::SceneFile declaration = mi::read_scene_file(kFile);
    const mi::SceneFile presets = mi::read_scene_file(file);
    const std::vector<std::string> lines = mi::read_lines(file);
    ASSERT_GE(presets.instances.size(), 2u);
    EXPECT_EQ(presets.instances.front().name, "default");
    EXPECT_TRUE(presets.instances.front().parameters.empty());
    std::set<std::string> names;
    for (const mi::ShaderInstance& preset : presets.instances) {
        SCOPED_TRACE(preset.name);
        EXPECT_EQ(preset.shader, "napSheen");
        EXPECT_TRUE(names.insert(preset.name).second) << "named twice";
        EXPECT_NO_THROW(mi::check_instance(*declaration.declaration("napSheen"), preset, file));
        EXPECT_FALSE(mi::comment_above(lines, preset.position.line).empty()) << "no look above the instance";
        for (const mi::Assignment& assignment : preset.parameters)
            EXPECT_NE(assignment.name, "lights");
    }
}

} // namespace
} // namespace napsheen_test
