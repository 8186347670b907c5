// The scene-language reader: what good files say, where bad files fail and
// what each message expects, the checks of instances against a declaration,
// numbers written and read back to the same bits, and the bounds that keep a
// hostile or mistaken file from costing more than a message: the files it
// opens, the tokens it keeps, the length of what a message echoes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <random>

#include "scene_language/scene_file.h"
#include "scene_language/value_conversion.h"
#include "scene_language/value_text.h"

namespace napsheen_test {
namespace {

namespace mi = napsheen::mi;

std::string where(const mi::SourcePosition& at) { return std::to_string(at.line) + ":" + std::to_string(at.column); }

// The error a text gives, "" when it parses.
std::string parse_error(const std::string& text)
{
    try {
        mi::parse_scene(text, "bad.mi");
    } catch (const mi::SyntaxError& error) {
        return error.what();
    }
    return "";
}

const char* const kDeclaration = R"(# a comment
declare shader
    color "cloth" (
        color   "tint"   default 0.5 0.25 0.125,  #: default 0.5 0.25 0.125 shortname "ti"
        scalar  "weight" default 0.3,             #: default 0.3 min 0 softmax 1
                                                  #: softmin 0.1 shortname "we"
        integer "mode",
        boolean "flag" default on,
        vector  "axis",
        color texture "map",
        struct { scalar "a", integer "b" } "pair",
        array light "lights"                      #: shortname "li" hidden false
    )
    #:
    #: nodeid 4321 # a comment after the id
    version 3
    apply material, texture
    trace on
end declare
)";

TEST(SceneLanguage, ReadsADeclarationWithItsTypesDefaultsAndAnnotations)
{
    const mi::SceneFile scene = mi::parse_scene(kDeclaration, "cloth.mi");
    ASSERT_EQ(scene.declarations.size(), 1u);
    const mi::Declaration& d = scene.declarations.front();
    EXPECT_EQ(d.name, "cloth");
    EXPECT_EQ(where(d.position), "2:1");
    EXPECT_EQ(d.version, 3);
    EXPECT_EQ(d.apply, (std::vector<std::string>{"material", "texture"}));
    ASSERT_TRUE(d.requirements.nodeid);
    EXPECT_EQ(d.requirements.nodeid->text, "4321");

    std::vector<std::string> types, names;
    for (const mi::Parameter& p : d.parameters) {
        types.push_back(mi::type_name(p.type));
        names.push_back(p.name);
    }
    EXPECT_EQ(types, (std::vector<std::string>{"color", "scalar", "integer", "boolean", "vector", "color texture",
                                               "struct", "array light"}));
    EXPECT_EQ(names, (std::vector<std::string>{"tint", "weight", "mode", "flag", "axis", "map", "pair", "lights"}));
    EXPECT_EQ(d.parameters[6].type.members.size(), 2u);

    const mi::Parameter& tint = *d.parameter("tint");
    ASSERT_TRUE(tint.default_value);
    const mi::Color c = mi::to_color(*tint.default_value, "tint", "cloth.mi");
    EXPECT_EQ(c.r, 0.5f);
    EXPECT_EQ(c.b, 0.125f);
    EXPECT_EQ(c.a, 1.0f); // three numbers: alpha 1
    EXPECT_EQ(tint.annotations.default_value.size(), 3u);
    EXPECT_EQ(tint.annotations.shortname->text, "ti");

    // Two #: lines after one parameter add up; each keyword is placed in the file.
    const mi::Annotations& weight = d.parameter("weight")->annotations;
    EXPECT_EQ(weight.min.front().text, "0");
    EXPECT_EQ(weight.softmax->text, "1");
    EXPECT_EQ(weight.softmin->text, "0.1");
    EXPECT_EQ(where(weight.softmin->position), "6:62");
    EXPECT_EQ(weight.shortname->text, "we");
    EXPECT_FALSE(d.parameter("mode")->default_value);
    EXPECT_TRUE(mi::to_boolean(*d.parameter("flag")->default_value, "flag", "cloth.mi"));
    EXPECT_EQ(d.parameter("lights")->annotations.hidden->text, "false");
}

TEST(SceneLanguage, ReadsInstancesOfEveryKindOfValue)
{
    const mi::SceneFile scene = mi::parse_scene(std::string(kDeclaration) + R"(
shader "a" "cloth" (
    "tint" 1 0.5 0.25 0.75,
    "weight" -2.5e-1,
    "mode" 2,
    "flag" off,
    "map" = "checker",
    "pair" { "a" 1.5, "b" 7 },
    "lights" [ "key", "rim" ],
)
shader "b" "cloth" ()
)",
                                                "s.mi");
    ASSERT_EQ(scene.instances.size(), 2u);
    const mi::ShaderInstance& a = *scene.instance("a");
    EXPECT_EQ(a.shader, "cloth");
    EXPECT_EQ(where(a.position), "21:1");
    mi::check_instance(*scene.declaration("cloth"), a, "s.mi");
    const auto value = [&](const char* name) -> const mi::Value& {
        for (const mi::Assignment& p : a.parameters)
            if (p.name == name)
                return p.value;
        throw std::runtime_error(name);
    };
    EXPECT_EQ(mi::to_color(value("tint"), "tint", "s.mi").a, 0.75f);
    EXPECT_EQ(mi::to_scalar(value("weight"), "weight", "s.mi"), -0.25f);
    EXPECT_EQ(mi::to_integer(value("mode"), "mode", "s.mi"), 2);
    EXPECT_FALSE(mi::to_boolean(value("flag"), "flag", "s.mi"));
    EXPECT_EQ(value("map").kind, mi::Value::Kind::connection);
    EXPECT_EQ(value("map").atoms.front().text, "checker");
    EXPECT_EQ(value("pair").members.size(), 2u);
    EXPECT_EQ(mi::to_names(value("lights"), "lights", "s.mi"), (std::vector<std::string>{"key", "rim"}));
    EXPECT_TRUE(scene.instance("b")->parameters.empty());
    EXPECT_EQ(where(scene.end), "31:1");
}

TEST(SceneLanguage, PassesOverTheRestOfAFullScene)
{
    const mi::SceneFile scene = mi::parse_scene(R"(
$include "napSheen.mi"
link "napSheen.so"
options "opt" samples -1 2 contrast 0.1 0.1 0.1 end options
camera "cam" output "rgba" "png" "out.png" focal 1 aperture 1.4 resolution 64 64 end camera
declare phenomenon color "wrapped" ( color "c" ) shader "inner" "cloth" ( "tint" = interface "c" ) root = "inner" end declare
light "key" "mib_light_point" ( "color" 1 1 1 ) origin 0 0 5 end light
material "m" "cloth" ( "tint" 1 0 0 ) end material
object "ball" visible on end object
instance "ball_inst" "ball" material "m" end instance
shader "one" "cloth" ( "weight" 1 )
verbose on
render "root" "cam" "opt"
)",
                                                "scene.mi");
    EXPECT_TRUE(scene.declarations.empty());
    ASSERT_EQ(scene.instances.size(), 1u);
    EXPECT_EQ(scene.instances.front().name, "one");
}

TEST(SceneLanguage, ReadsGuiBlocks)
{
    const mi::SceneFile scene = mi::parse_scene(R"(
gui "gui_cloth" {
    control "Global" "Global" ("uiName" "Cloth", "category" "Material")
    control "weight" "scalar" ("uiName" "Weight", "value" 0.3, "range" 0 1, "hidden")
    control "mode" "integer" ("items" "As listed" "Inclusive" "Exclusive",)
}
)",
                                                "gui.mi");
    const mi::Gui& gui = *scene.gui("gui_cloth");
    ASSERT_EQ(gui.controls.size(), 3u);
    const mi::GuiControl& weight = gui.controls[1];
    EXPECT_EQ(weight.type, "scalar");
    EXPECT_EQ(weight.attribute("uiName")->values.front().text, "Weight");
    EXPECT_EQ(weight.attribute("range")->values.size(), 2u);
    EXPECT_TRUE(weight.attribute("hidden")->values.empty());
    EXPECT_EQ(gui.controls[2].attribute("items")->values.size(), 3u);
    EXPECT_EQ(where(weight.position), "4:5");
}

std::string repeated(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

struct BadFile {
    const char* name;
    std::string text;
    const char* at;   // line:column
    const char* says; // part of the message
};

void PrintTo(const BadFile& c, std::ostream* out) { *out << c.name; }

class BadFiles : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadFiles, FailAtTheirPlaceSayingWhatWasExpected)
{
    const std::string message = parse_error(GetParam().text);
    ASSERT_FALSE(message.empty()) << "parsed without an error";
    EXPECT_EQ(message.rfind("bad.mi:" + std::string(GetParam().at) + ": ", 0), 0u) << message;
    EXPECT_NE(message.find(GetParam().says), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    SceneLanguage, BadFiles,
    ::testing::Values(
        BadFile{"truncated_declaration", "declare shader\n  color \"s\" (\n    color \"a\",\n", "4:1",
                "expected a parameter type"},
        BadFile{"truncated_instance", "shader \"x\" \"s\" (\n  \"a\" 0.5", "2:10", "expected ',' or ')'"},
        BadFile{"truncated_in_a_string", "shader \"x\" \"s\" (\n  \"a", "2:3", "string not closed"},
        BadFile{"declaration_never_closed", "declare shader color \"s\" ()\n  version 2\n", "3:1", "'end declare'"},
        BadFile{"binary_file", std::string("\x89PNG\r\n\x1a\n", 8), "1:1", "unexpected character 0x89"},
        BadFile{"another_language", "{\"name\": \"napSheen\"}", "1:8", "unexpected character ':'"},
        BadFile{"another_statement", "incremental camera \"cam\" end camera", "1:1", "expected a statement"},
        BadFile{"plain_text", "\nhello world\n", "2:1", "found 'hello'"},
        BadFile{"stray_character", "shader \"x\" \"s\" ( \"a\" 1; )", "1:23", "unexpected character ';'"},
        BadFile{"malformed_number", "shader \"x\" \"s\" ( \"a\" 0.5x )", "1:22", "malformed number '0.5x'"},
        BadFile{"unknown_type", "declare shader color \"s\" ( colour \"a\" ) end declare", "1:28",
                "expected a parameter type"},
        BadFile{"parameter_twice", "declare shader \"s\" ( scalar \"a\", color \"a\" ) end declare", "1:34",
                "declared twice"},
        BadFile{"member_twice", "declare shader \"s\" ( struct { scalar \"a\", color \"a\" } \"p\" ) end declare", "1:43",
                "parameter \"a\" declared twice in the structure"},
        BadFile{"missing_comma", "declare shader \"s\" ( scalar \"a\" scalar \"b\" ) end declare", "1:33",
                "',' or ')' after parameter \"a\""},
        BadFile{"version_not_an_integer", "declare shader \"s\" () version 2.5 end declare", "1:31", "an integer"},
        BadFile{"declare_what", "declare texture \"s\"", "1:9", "'shader' after 'declare'"},
        BadFile{"unknown_annotation", "declare shader \"s\" ( scalar \"a\" #: defualt 1\n ) end declare", "1:36",
                "'defualt' is not an annotation keyword"},
        BadFile{"annotation_without_its_number", "declare shader \"s\" ( scalar \"a\" #: default shortname \"x\"\n ) end declare",
                "1:44", "a number after 'default'"},
        BadFile{"annotation_given_twice", "declare shader \"s\" ( scalar \"a\", #: min 0\n #: min 1\n ) end declare",
                "2:5", "'min' given twice"},
        BadFile{"node_id_after_a_parameter", "declare shader \"s\" ( scalar \"a\" #: nodeid 12\n ) end declare",
                "1:36", "'nodeid' belongs in the declaration's requirements"},
        BadFile{"default_in_the_requirements", "declare shader \"s\" ()\n #: default 1\n end declare", "2:5",
                "not an annotation of a declaration's requirements"},
        BadFile{"annotation_before_the_parameters", "declare shader \"s\" ( #: default 1\n scalar \"a\" ) end declare",
                "1:22", "must follow the parameter"},
        BadFile{"annotation_outside_a_declaration", "#: nodeid 5\n", "1:1", "belongs after a parameter"},
        BadFile{"annotation_node_id_not_an_integer", "declare shader \"s\" ()\n #: nodeid 1.5\n end declare", "2:12",
                "an integer after 'nodeid'"},
        BadFile{"gui_never_closed", "gui \"g\" {\n control \"a\" \"scalar\" (\"uiName\" \"A\")\n", "3:1",
                "'control' or '}'"},
        BadFile{"options_never_closed", "options \"o\"\n samples 1\n", "1:1", "expected 'end options'"},
        BadFile{"include_without_a_name", "$include\nshader", "2:1", "a file name after '$include'"},
        BadFile{"render_without_its_options", "render \"root\" \"cam\"\n", "2:1", "a name after 'render'"},
        BadFile{"nested_too_deep", "shader \"x\" \"s\" ( \"a\" " + repeated("[", 40), "1:54",
                "nested more than 32 deep"},
        BadFile{"struct_nested_too_deep", "declare shader \"s\" (" + repeated(" struct {", 40), "1:310",
                "nested more than 32 deep"}),
    [](const auto& row) { return std::string(row.param.name); });

// An instance of the declaration above whose parameter text is `values`.
struct BadValue {
    const char* name;
    const char* values;
    const char* at;
    const char* says;
};

void PrintTo(const BadValue& c, std::ostream* out) { *out << c.name; }

class BadValues : public ::testing::TestWithParam<BadValue> {};

TEST_P(BadValues, FailAtTheValueSayingWhatItsTypeWants)
{
    const std::string text = std::string(kDeclaration) + "shader \"x\" \"cloth\" (" + GetParam().values + ")\n";
    const mi::SceneFile scene = mi::parse_scene(text, "bad.mi");
    try {
        mi::check_instance(scene.declarations.front(), scene.instances.front(), "bad.mi");
        FAIL() << "checked without an error";
    } catch (const mi::SyntaxError& error) {
        const std::string message = error.what();
        EXPECT_EQ(message.rfind("bad.mi:" + std::string(GetParam().at) + ": ", 0), 0u) << message;
        EXPECT_NE(message.find(GetParam().says), std::string::npos) << message;
    }
}

// The instance starts on line 20, its values at column 21.
INSTANTIATE_TEST_SUITE_P(
    SceneLanguage, BadValues,
    ::testing::Values(
        BadValue{"unknown_parameter", "\"shine\" 1", "20:21", "has no parameter \"shine\" (its parameters: tint,"},
        BadValue{"colour_of_one_number", "\"tint\" 0.5", "20:28", "\"tint\" is a color: expected 3 or 4 numbers (r g b [a]), found 1 number"},
        BadValue{"colour_of_five_numbers", "\"tint\" 1 1 1 1 1", "20:28", "found 5 numbers"},
        BadValue{"colour_given_a_name", "\"tint\" \"red\"", "20:28", "found a name (\"red\")"},
        BadValue{"scalar_of_three_numbers", "\"weight\" 1 2 3", "20:30", "\"weight\" is a scalar: expected one number"},
        BadValue{"scalar_too_large", "\"weight\" 1e39", "20:30", "out of range for a scalar"},
        BadValue{"integer_with_a_fraction", "\"mode\" 1.5", "20:28", "\"mode\" is an integer: expected one integer, found 1.5"},
        BadValue{"integer_too_large", "\"mode\" 3000000000", "20:28", "out of range for an integer"},
        BadValue{"boolean_of_a_number", "\"flag\" 1", "20:28", "expected on, off, true or false"},
        BadValue{"vector_of_two", "\"axis\" 0 1", "20:28", "expected 3 numbers"},
        BadValue{"lights_not_an_array", "\"lights\" \"key\"", "20:30", "is an array light: expected [ value, ... ]"},
        BadValue{"light_given_a_number", "\"lights\" [ \"key\", 2 ]", "20:39", "is a light: expected a quoted name"},
        BadValue{"unknown_struct_member", "\"pair\" { \"c\" 1 }", "20:30", "\"pair\" has no member \"c\""},
        BadValue{"struct_member_twice", "\"pair\" { \"a\" 1, \"b\" 2, \"a\" 3 }", "20:44", "member \"a\" given twice"},
        BadValue{"struct_member_of_its_type", "\"pair\" { \"a\" 1, \"b\" 2.5 }", "20:41",
                 "\"pair.b\" is an integer: expected one integer, found 2.5"},
        BadValue{"parameter_twice", "\"mode\" 1, \"mode\" 2", "20:31", "given twice"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(SceneLanguage, ScalarsWrittenReadBackBitForBit)
{
    const auto read_back = [](float value) {
        const std::string text = "shader \"x\" \"s\" ( \"v\" " + napsheen::mi::scalar_text(value) + " )";
        const mi::SceneFile scene = mi::parse_scene(text, "t.mi");
        return mi::to_scalar(scene.instances.front().parameters.front().value, "v", "t.mi");
    };
    const auto same_bits = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (float value : {0.45f, 0.07f, 0.1f, 1.0f / 3.0f, 1e-5f, 1e10f, -0.0f, 0.0f, FLT_MIN, FLT_MAX, -FLT_MAX,
                        FLT_TRUE_MIN, 16777217.0f})
        EXPECT_TRUE(same_bits(read_back(value), value)) << napsheen::mi::scalar_text(value);

    // Random bit patterns over the whole range of finite floats.
    std::mt19937 draw(12);
    for (int i = 0; i < 20000; ++i) {
        const std::uint32_t bits = draw();
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value)) {
            ASSERT_TRUE(same_bits(read_back(value), value)) << napsheen::mi::scalar_text(value);
        }
    }
    EXPECT_EQ(napsheen::mi::scalar_text(1e10f), "1e10");
    EXPECT_THROW(napsheen::mi::scalar_text(INFINITY), std::invalid_argument);
}

TEST(SceneLanguage, InstancesWrittenReadBackAsWritten)
{
    const std::string text = napsheen::mi::instance_text(
        "say \"hi\"", "cloth",
        {{"tint", napsheen::mi::color_text({0.5f, 0.25f, 0.125f, 0.5f})},
         {"lights", napsheen::mi::names_text({"key", "rim"})},
         {"mode", "2"}});
    EXPECT_EQ(text, "shader \"say \\\"hi\\\"\" \"cloth\" (\n"
                    "    \"tint\"   0.5 0.25 0.125 0.5,\n"
                    "    \"lights\" [ \"key\", \"rim\" ],\n"
                    "    \"mode\"   2\n"
                    ")\n");
    const mi::SceneFile scene = mi::parse_scene(std::string(kDeclaration) + text, "w.mi");
    ASSERT_EQ(scene.instances.size(), 1u);
    EXPECT_EQ(scene.instances.front().name, "say \"hi\"");
    mi::check_instance(scene.declarations.front(), scene.instances.front(), "w.mi");
}

// The error a text gives when read and every instance of a shader it declares
// is checked against that declaration; "" when none.
std::string read_error(const std::string& text)
{
    try {
        const mi::SceneFile scene = mi::parse_scene(text, "bad.mi");
        for (const mi::ShaderInstance& instance : scene.instances)
            if (const mi::Declaration* declaration = scene.declaration(instance.shader))
                mi::check_instance(*declaration, instance, "bad.mi");
    } catch (const mi::SyntaxError& error) {
        return error.what();
    }
    return "";
}

// "declare shader "s" ( scalar "p0", ... ) end declare" with `count` parameters.
std::string many_parameters(int count)
{
    std::string text = "declare shader \"s\" (\n";
    for (int i = 0; i < count; ++i)
        text += "    scalar \"p" + std::to_string(i) + "\",\n";
    return text + ") end declare\n";
}

// A name as long as a file may make one; a message shows its start.
const std::string kLong(100000, 'x');
const std::string kLongShown = std::string(mi::kShownBytes, 'x') + "...";
const std::string kLongNumber = "1" + std::string(100000, '0');
const std::string kLongNumberShown = kLongNumber.substr(0, mi::kShownBytes) + "...";

struct LongToken {
    const char* name;
    std::string text;
    std::string says; // with the long token as shown
};

void PrintTo(const LongToken& c, std::ostream* out) { *out << c.name; }

class LongTokens : public ::testing::TestWithParam<LongToken> {};

TEST_P(LongTokens, AreShownCutInMessages)
{
    const std::string message = read_error(GetParam().text);
    ASSERT_FALSE(message.empty()) << "read without an error";
    EXPECT_LT(message.size(), 400u) << message.substr(0, 400);
    EXPECT_NE(message.find(GetParam().says), std::string::npos) << message.substr(0, 400);
}

const std::string kCloth = "declare shader \"cloth\" ( color \"tint\", struct { scalar \"a\" } \"pair\" ) end declare\n";

INSTANTIATE_TEST_SUITE_P(
    SceneLanguage, LongTokens,
    ::testing::Values(
        LongToken{"string_found", "link \"a\" \"" + kLong + "\"", "found \"" + kLongShown + "\""},
        LongToken{"word_found", "link \"a\" " + kLong, "found '" + kLongShown + "'"},
        LongToken{"malformed_number", "shader \"i\" \"s\" ( \"a\" " + kLongNumber + "x )",
                  "malformed number '" + kLongNumberShown + "'"},
        LongToken{"annotation_found", "shader \"i\" \"s\" ( #:" + kLong, "found an annotation (#:" + kLongShown + ")"},
        LongToken{"annotation_keyword", "declare shader \"s\" ( scalar \"a\" #:" + kLong + " 1\n) end declare",
                  "'" + kLongShown + "' is not an annotation keyword"},
        LongToken{"parameter_twice", "declare shader \"s\" ( scalar \"" + kLong + "\", color \"" + kLong + "\" )",
                  "parameter \"" + kLongShown + "\" declared twice"},
        LongToken{"after_a_parameter", "declare shader \"s\" ( scalar \"" + kLong + "\" scalar \"b\" )",
                  "after parameter \"" + kLongShown + "\""},
        LongToken{"in_a_declaration", "declare shader \"" + kLong + "\" ( ) 5",
                  "to close the declaration of \"" + kLongShown + "\""},
        LongToken{"instance", "shader \"" + kLong + "\" \"s\" 1", "to open the parameters of \"" + kLongShown + "\""},
        LongToken{"gui_attribute", "gui \"g\" { control \"c\" \"scalar\" ( \"" + kLong + "\" 1 ] ) }",
                  "after attribute \"" + kLongShown + "\""},
        LongToken{"unknown_parameter", kCloth + "shader \"i\" \"cloth\" ( \"" + kLong + "\" 1 )",
                  "no parameter \"" + kLongShown + "\" (its parameters: tint, pair)"},
        LongToken{"name_for_a_colour", kCloth + "shader \"i\" \"cloth\" ( \"tint\" \"" + kLong + "\" )",
                  "found a name (\"" + kLongShown + "\")"},
        LongToken{"unknown_member", kCloth + "shader \"i\" \"cloth\" ( \"pair\" { \"" + kLong + "\" 1 } )",
                  "has no member \"" + kLongShown + "\""},
        LongToken{"member_of_a_long_name",
                  "declare shader \"s\" ( array struct { scalar \"a\" } \"" + kLong + "\" ) end declare\n" +
                      "shader \"i\" \"s\" ( \"" + kLong + "\" [ { \"a\" 1 }, { \"a\" \"b\" } ] )",
                  "\"" + kLongShown + "\" is a scalar: expected one number, found a name (\"b\")"},
        LongToken{"scalar_out_of_range", kCloth + "shader \"i\" \"cloth\" ( \"pair\" { \"a\" " + kLongNumber + " } )",
                  "\"pair.a\": " + kLongNumberShown + " is out of range"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(SceneLanguage, AMessageListingEveryNameIsCut)
{
    const std::string message = read_error(many_parameters(5000) + "shader \"i\" \"s\" ( \"q\" 1 )");
    EXPECT_NE(message.find("has no parameter \"q\" (its parameters: p0, p1, p2,"), std::string::npos) << message;
    EXPECT_LE(message.size(), std::string("bad.mi:5003:24: ").size() + mi::kLongestProblem + 3);
    EXPECT_EQ(message.substr(message.size() - 3), "...");
}

TEST(SceneLanguage, FindsRepeatedNamesAmongManyAtTheirPlace)
{
    // Many parameters: the names the checks hold must survive the growth of
    // the lists that own them.
    const int count = 20000;
    const std::string declaration = many_parameters(count);
    EXPECT_EQ(read_error(declaration), "");

    std::string twice = declaration;
    twice.insert(twice.rfind(')'), "    integer \"p12345\"\n");
    EXPECT_EQ(read_error(twice).rfind("bad.mi:" + std::to_string(count + 2) + ":5: parameter \"p12345\" declared twice", 0),
              0u)
        << read_error(twice).substr(0, 200);

    std::string instance = "shader \"i\" \"s\" (\n";
    for (int i = count - 1; i >= 0; --i)
        instance += "    \"p" + std::to_string(i) + "\" " + std::to_string(i) + ",\n";
    EXPECT_EQ(read_error(declaration + instance + ")\n"), "");
    EXPECT_EQ(read_error(declaration + instance + "    \"p7\" 1\n)\n"),
              "bad.mi:" + std::to_string(count + 4 + count) + ":5: parameter \"p7\" given twice");
}

TEST(SceneLanguage, KeepsABoundedNumberOfTokensAndPassesOverAnyNumber)
{
    const std::size_t most = mi::kMostKeptTokens;
    std::string numbers;
    numbers.reserve(2 * most);
    for (std::size_t i = 0; i < most; ++i)
        numbers += "1 ";
    const std::string kept = read_error("shader \"i\" \"s\" ( \"a\" " + numbers + ")");
    EXPECT_EQ(kept.rfind("bad.mi:1:", 0), 0u) << kept.substr(0, 200);
    EXPECT_NE(kept.find("more than " + std::to_string(most) + " tokens in the file's declarations"),
              std::string::npos)
        << kept.substr(0, 200);

    // The same numbers as a scene's geometry are passed over, not kept.
    const mi::SceneFile scene = mi::parse_scene(
        "object \"ball\"\n" + numbers + numbers + "\nend object\nshader \"i\" \"s\" ( \"a\" 1 )\n", "scene.mi");
    ASSERT_EQ(scene.instances.size(), 1u);
    EXPECT_EQ(where(scene.instances.front().position), "4:1");
}

// A folder of its own for a test's files, removed with what it holds.
class TestFolder {
public:
    TestFolder() : path_(std::filesystem::path(testing::TempDir()) / ("scene_language_" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(path_);
    }
    ~TestFolder() { std::filesystem::remove_all(path_); }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

struct UnreadableFile {
    const char* name;
    // Makes the file in the folder, returns its path.
    std::function<std::string(const TestFolder&)> make;
    const char* says; // after "cannot read PATH: "
};

void PrintTo(const UnreadableFile& c, std::ostream* out) { *out << c.name; }

class UnreadableFiles : public ::testing::TestWithParam<UnreadableFile> {};

TEST_P(UnreadableFiles, AreRefusedNamingThePathWithoutReadingOn)
{
    const TestFolder folder;
    const std::string path = GetParam().make(folder);
    auto reading = std::async(std::launch::async, [&] {
        try {
            mi::read_scene_file(path);
        } catch (const std::runtime_error& error) {
            return std::string(error.what());
        }
        return std::string("read without an error");
    });
    // A reader that waits on a named pipe is let go by opening the pipe's
    // other end, so that the test fails rather than hangs.
    if (reading.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ::close(::open(path.c_str(), O_WRONLY | O_NONBLOCK));
        FAIL() << "the reader waited on " << path << ": " << reading.get();
    }
    const std::string message = reading.get();
    EXPECT_EQ(message, "cannot read " + path + ": " + GetParam().says);
}

INSTANTIATE_TEST_SUITE_P(
    SceneLanguage, UnreadableFiles,
    ::testing::Values(
        UnreadableFile{"missing", [](const TestFolder& f) { return f / "nowhere.mi"; }, "No such file or directory"},
        UnreadableFile{"folder",
                       [](const TestFolder& f) {
                           std::filesystem::create_directory(f / "folder.mi");
                           return f / "folder.mi";
                       },
                       "it is a folder"},
        UnreadableFile{"named_pipe",
                       [](const TestFolder& f) {
                           EXPECT_EQ(::mkfifo((f / "pipe.mi").c_str(), 0600), 0);
                           return f / "pipe.mi";
                       },
                       "it is a named pipe, not a regular file"},
        UnreadableFile{"device", [](const TestFolder&) { return std::string("/dev/null"); },
                       "it is a device, not a regular file"},
        UnreadableFile{"larger_than_the_bound",
                       [](const TestFolder& f) {
                           std::string path = f / "large.mi";
                           std::ofstream(path) << "# a comment\n";
                           std::filesystem::resize_file(path, mi::kLargestSceneFile + 1); // sparse: nothing written
                           return path;
                       },
                       "it is 268435457 bytes, more than a scene file may hold (256 MiB)"}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace napsheen_test
