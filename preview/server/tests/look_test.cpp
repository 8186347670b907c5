// A look as the page sends it becomes the options the command line gives for
// the same flags; a refused look names the key at fault; the schema offers
// the page's settings with defaults and highs that the look takes back.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "command_line/settings.h"
#include "image/image_files.h"
#include "server/look.h"
#include "server/web_schema.h"

namespace preview_test {
namespace {

using nlohmann::json;
using preview::Look;
using preview::Options;

// Every value a row shows, and the material's bits.
std::string described(const Options& options)
{
    // Builds one "name=value" line for every row of preview::settings(), so two Options compare
    // equal here when every row shows the same text; this is how the test compares options from a
    // look and options from the command line without an equality operator on Options.
    std::string text;
    for (const preview::Setting& row : preview::settings())
        text += row.name + "=" + row.current(options) + "\n";
    return text;
}

// Compares the material's values with memcmp, so the bits must be identical (0.0 and -0.0 would
// differ), and the lights with ==; together with described this covers what a row's text might
// round away.
bool same_material(const Options& a, const Options& b)
{
    return std::memcmp(&a.material.values, &b.material.values, sizeof a.material.values) == 0 &&
           a.material.lights == b.material.lights;
}

// The empty look checks that both paths start from the same defaults; the other rows cover a
// preset with fields over it, colours of three and four parts, a size given as WxH, a light turned
// off, light links and the stage's shape and camera.
const Look kLooks[] = {
    {},
    {{"preset", "velvet"}, {"retro-spread", "0.4"}, {"size", "48"}, {"spp", "2"}},
    {{"retro-spread", "0.4"}, {"preset", "velvet"}}, // the preset underlies the field, in any order
    {{"diffuse-color", "0.5,0.2,0.2"}, {"sheen-color", "0.9,0.8,0.7,0.5"}, {"key", "point"}, {"key-angle", "-20"},
     {"rim", "off"}, {"size", "40x32"}},
    {{"light-mode", "2"}, {"lights", "key"}, {"sky", "0.5"}, {"gather-samples", "3"}, {"link", "rim,key"}},
    {{"shape", "cushion"}, {"backdrop", "none"}, {"camera-elevation", "40"}, {"fov", "20"}, {"distance", "9"}},
};

// For each look, the options the server builds and the options parse_arguments builds from
// look_arguments of the same look must agree on every row's text, on the material's bits and on
// samples per pixel.
TEST(Looks, BecomeTheCommandLinesOptions)
{
    for (const Look& look : kLooks) {
        const Options served = preview::options_for_look(look);
        const std::optional<Options> command_line = preview::parse_arguments(preview::look_arguments(look));
        // ASSERT rather than EXPECT, so that *command_line is never read from an empty optional; a
        // look whose arguments the command line refuses stops the test here.
        ASSERT_TRUE(command_line);
        EXPECT_EQ(described(served), described(*command_line));
        EXPECT_TRUE(same_material(served, *command_line));
        EXPECT_EQ(served.samples_per_pixel, command_line->samples_per_pixel);
    }
}

// The page never names a file: it takes the stage's own or the one given
// to --serve, which a look that leaves the setting out starts with.
TEST(Looks, NameOnlyTheFilesGivenToTheServer)
{
    // The first two values are an address and a port; the two paths that follow are the served
    // mesh and environment, which the stage lambda reads back from the built options.
    const preview::ServedFiles files{"127.0.0.1", 0, "/models/chair.obj", "/light/sunset.exr"};
    // Returns the mesh and environment paths that the look resolves to on the stage, where ""
    // means that none is used.
    const auto stage = [&files](const Look& look) {
        const Options options = preview::options_for_look(look, files);
        return std::pair{options.scene.stage.mesh, options.scene.stage.environment};
    };
    using Files = std::pair<std::string, std::string>;
    // A look that leaves the keys out starts with both served files; "none" empties one; "given"
    // names the served one.
    EXPECT_EQ(stage({}), (Files{"/models/chair.obj", "/light/sunset.exr"}));
    EXPECT_EQ(stage({{"mesh", "none"}}), (Files{"", "/light/sunset.exr"}));
    EXPECT_EQ(stage({{"mesh", "given"}, {"environment", "none"}}), (Files{"/models/chair.obj", ""}));
    // Three values, all refused: the served path spelled out, which only "given" may name; some
    // other path; and the empty string, which is not read as "none".
    for (const Look& path : {Look{{"mesh", "/models/chair.obj"}}, Look{{"environment", "/etc/passwd"}},
                             Look{{"environment", ""}}}) {
        SCOPED_TRACE(path.front().second);
        // Reaching FAIL means options_for_look returned normally; a SettingFailure must be thrown,
        // carrying the key in failure.setting.
        try {
            preview::options_for_look(path, files);
            FAIL() << "taken";
        } catch (const preview::SettingFailure& failure) {
            EXPECT_EQ(failure.setting, path.front().first);
            EXPECT_NE(std::string(failure.what()).find("is not a file the page offers (none, or given: the one given "
                                                       "to --serve)"),
                      std::string::npos)
                << failure.what();
        }
    }
    // The schema offers the file by its name, and starts with it.
    const json schema = json::parse(preview::web_schema_json(files));
    // Walks every control of every group; the mesh control must start at "given" and offer two
    // choices, the second labelled by the file's name without its directory.
    for (const json& group : schema["groups"])
        for (const json& control : group["controls"])
            if (control["key"] == "mesh") {
                EXPECT_EQ(control["default"], "given");
                ASSERT_EQ(control["choices"].size(), 2u);
                EXPECT_EQ(control["choices"][1]["label"], "chair.obj");
            }
}

// A texture and a normal map given to --serve are offered alike: the look
// names them given or none, never by a path, and starts with them.
TEST(Looks, OfferTheTexturesGivenToTheServer)
{
    // One 4x4 image, written to the temp directory, is served both as the diffuse texture and as
    // the normal map; no sheen texture is served.
    const std::string texture = ::testing::TempDir() + "napsheen_look_texture.png";
    preview::write_image(texture, preview::Image(4, 4));
    preview::ServedFiles files;
    files.diffuse_texture = texture;
    files.normal_map = texture;
    // Reports whether the material has exactly one connection, to diffuse_color with a loaded
    // texture, and the normal map's path, or "" when there is none.
    const auto served = [&files](const Look& look) {
        const Options options = preview::options_for_look(look, files);
        const bool diffuse = options.material.connections.size() == 1 &&
                             options.material.connections.front().field == napsheen::host::Field::diffuse_color &&
                             options.material.connections.front().texture != nullptr;
        return std::pair{diffuse, options.scene.stage.normal_map ? options.scene.stage.normal_map->path : ""};
    };
    using Served = std::pair<bool, std::string>;
    // An empty look starts with both served files; "none" drops only the one named; "given" keeps
    // the served texture.
    EXPECT_EQ(served({}), (Served{true, texture}));
    EXPECT_EQ(served({{"diffuse-texture", "none"}}), (Served{false, texture}));
    EXPECT_EQ(served({{"normal-map", "none"}, {"diffuse-texture", "given"}}), (Served{true, ""}));
    // Refused: "given" for the sheen texture, since none was served; a path outside the served
    // files; and the served texture's own path, which the look may name only as "given".
    for (const Look& refused : {Look{{"sheen-texture", "given"}}, Look{{"normal-map", "/etc/passwd"}},
                                Look{{"diffuse-texture", texture}}}) {
        SCOPED_TRACE(refused.front().second);
        try {
            preview::options_for_look(refused, files);
            FAIL() << "taken";
        } catch (const preview::SettingFailure& failure) {
            EXPECT_EQ(failure.setting, refused.front().first);
            EXPECT_NE(std::string(failure.what()).find("is not a file the page offers"), std::string::npos)
                << failure.what();
        }
    }
    // Counts the three texture controls so that the test fails if any of them is missing from the
    // schema; the sheen texture, not served, offers only its one "none" choice and starts with it.
    const json schema = json::parse(preview::web_schema_json(files));
    int offered = 0;
    for (const json& group : schema["groups"])
        for (const json& control : group["controls"])
            if (control["key"] == "diffuse-texture" || control["key"] == "normal-map") {
                ++offered;
                EXPECT_EQ(control["default"], "given");
                ASSERT_EQ(control["choices"].size(), 2u);
                EXPECT_EQ(control["choices"][1]["label"], "napsheen_look_texture.png");
            } else if (control["key"] == "sheen-texture") {
                ++offered;
                EXPECT_EQ(control["default"], "none");
                EXPECT_EQ(control["choices"].size(), 1u);
            }
    EXPECT_EQ(offered, 3);
}

// name labels the case in test names and output; field is the key that failure.setting must hold;
// says is a piece of text that must appear in failure.what().
struct Refused {
    const char* name;
    Look look;
    const char* field;
    const char* says;
};

// gtest prints a parameter with this, so a failing case shows its name rather than the bytes of
// its Look.
void PrintTo(const Refused& r, std::ostream* out) { *out << r.name; }

class RefusedLooks : public ::testing::TestWithParam<Refused> {};

// Every row must throw SettingFailure from options_for_look; both the key named and a part of the
// message are checked.
TEST_P(RefusedLooks, NameTheirField)
{
    const Refused& r = GetParam();
    try {
        preview::options_for_look(r.look);
        FAIL() << "taken";
    } catch (const preview::SettingFailure& failure) {
        EXPECT_EQ(failure.setting, r.field);
        EXPECT_NE(std::string(failure.what()).find(r.says), std::string::npos) << failure.what();
    }
}

// The last argument names each instantiated test after its row, so the names must stay unique and
// be made of letters, digits and underscores only, as gtest requires.
INSTANTIATE_TEST_SUITE_P(
    Looks, RefusedLooks,
    ::testing::Values(
        Refused{"unknown_key", {{"sise", "4"}}, "sise", "'sise' is not a setting of the page"},
        Refused{"a_path_for_a_file", {{"mesh", "/etc/passwd"}}, "mesh",
                "mesh: '/etc/passwd' is not a file the page offers (none)"},
        Refused{"a_path_for_a_texture", {{"diffuse-texture", "/etc/passwd"}}, "diffuse-texture",
                "diffuse-texture: '/etc/passwd' is not a file the page offers (none)"},
        Refused{"the_given_file_when_none_was", {{"environment", "given"}}, "environment",
                "environment: 'given' is not a file the page offers (none)"},
        Refused{"a_run_flag", {{"output", "x.png"}}, "output", "is not a setting of the page"},
        Refused{"given_twice", {{"spp", "2"}, {"size", "9"}, {"spp", "3"}}, "spp", "spp is given twice"},
        Refused{"malformed_after_a_good_one", {{"size", "64"}, {"key-angle", "left"}}, "key-angle",
                "--key-angle: 'left' is not a finite number"},
        Refused{"over_the_pages_samples", {{"spp", "65"}}, "spp", "spp: 65 is more than the page renders; at most 64"},
        Refused{"over_the_pages_area_samples", {{"area-samples", "17"}}, "area-samples", "at most 16"},
        Refused{"over_the_pages_size", {{"size", "2000x10"}}, "size",
                "size: 2000x10 is larger than the page renders; at most 1024 pixels a side"},
        Refused{"below_a_declared_minimum", {{"retro-weight", "-1"}}, "retro-weight",
                "retro-weight: -1 is below the declared minimum 0"},
        Refused{"above_a_declared_maximum", {{"light-mode", "3"}}, "light-mode", "above the declared maximum 2"}),
    [](const auto& row) { return std::string(row.param.name); });

// scene_key must ignore the material and the samples per pixel. Giving fov 30, the default, yields
// the same key as leaving it out, so the key is built from the values and not from which keys were
// given; fov 31 or size 64 changes it.
TEST(Looks, ShareTheSceneWhenOnlyTheMaterialDiffers)
{
    const std::string plain = preview::scene_key(preview::options_for_look({}));
    EXPECT_EQ(preview::scene_key(preview::options_for_look({{"preset", "satin"}, {"retro-weight", "0.3"}})), plain);
    EXPECT_EQ(preview::scene_key(preview::options_for_look({{"spp", "3"}})), plain);
    EXPECT_EQ(preview::scene_key(preview::options_for_look({{"fov", "30"}})), plain) << "the default, given";
    EXPECT_NE(preview::scene_key(preview::options_for_look({{"fov", "31"}})), plain);
    EXPECT_NE(preview::scene_key(preview::options_for_look({{"size", "64"}})), plain);
}

// The printed instance takes the preset's name even when a field is edited on top of it, and
// "default" when no preset is given.
TEST(Looks, PrintUnderThePresetsName)
{
    EXPECT_EQ(preview::print_options_for_look({{"preset", "felt"}, {"sheen-color", "1"}}).instance, "felt");
    EXPECT_EQ(preview::print_options_for_look({{"sheen-color", "1"}}).instance, "default");
}

// A look warns as its flags warn on the command line: each given setting as its flag.
TEST(Looks, WarnAsTheirFlagsWould)
{
    // Warnings are compared as whole vectors, so their order and count matter; an empty vector
    // means the look must not warn. Exposure and view are given with no warning.
    const struct {
        Look look;
        std::vector<std::string> warnings;
    } cases[] = {
        {{{"preset", "velvet"}, {"size", "48"}}, {}},
        {{{"diffuse-color", "255,0,0"}},
         {"--diffuse-color 255,0,0 looks like 0-255 values; colours are linear, 1 is full: 1,0,0 if that was meant"}},
        {{{"key", "off"}, {"key-angle", "30"}}, {"--key-angle has no effect: the key light is off"}},
        {{{"link", "key"}, {"light-mode", "0"}},
         {"--link has no effect: the cloth's links choose lights only with --light-mode 1"}},
        {{{"link", "key"}, {"light-mode", "1"}}, {}},
        {{{"exposure", "1.5"}, {"view", "clipping"}}, {}}, // the page shows a PNG
        {{{"mesh-up", "z"}}, {"--mesh-up has no effect: they apply to a model given with --mesh"}},
    };
    // On failure, the look is printed as the arguments it becomes, since those are what the
    // warning text names.
    for (const auto& c : cases)
        EXPECT_EQ(preview::look_warnings(c.look), c.warnings) << ::testing::PrintToString(preview::look_arguments(c.look));
    // A value out of range throws SettingFailure rather than coming back as a warning.
    EXPECT_THROW(preview::look_warnings({{"retro-spread", "-1"}}), preview::SettingFailure);
}

// A served model without texture coordinates spoils the served textures and
// normal map: the look warns of each, as the command line does, and asks of
// the model only when the look has one and something that follows them.
TEST(Looks, WarnOfTexturesOnAModelWithoutCoordinates)
{
    // The model has three vertices and a face with no vt lines, so it has no texture coordinates;
    // the served sheen texture and normal map both depend on them, and the diffuse texture is not
    // served here.
    const std::string texture = ::testing::TempDir() + "napsheen_look_texture.png";
    preview::write_image(texture, preview::Image(4, 4));
    const std::string model = ::testing::TempDir() + "napsheen_look_model.obj";
    std::ofstream(model) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    preview::ServedFiles files;
    files.mesh = model;
    files.sheen_texture = texture;
    files.normal_map = texture;
    const std::string why = ": the model given with --mesh does not have texture coordinates (vt) on every face corner";
    const std::vector<std::string> both = {"--sheen-texture reads a single texel for the whole model" + why,
                                           "--normal-map has no effect" + why};
    // has_uvs is what the callback answers for the model; asked says whether the callback must be
    // called, once, or not at all.
    const struct {
        Look look;
        bool has_uvs; // the model's answer
        bool asked;
        std::vector<std::string> warnings;
    } cases[] = {
        {{}, false, true, both},
        {{{"normal-map", "none"}}, false, true, {both.front()}},
        {{}, true, true, {}},
        {{{"mesh", "none"}}, false, false, {}},
        {{{"normal-map", "none"}, {"sheen-texture", "none"}}, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(preview::look_arguments(c.look)));
        int asked = 0;
        // The callback must be asked only about the served model's path; the count shows that the
        // model is asked about at most once for each look.
        EXPECT_EQ(preview::look_warnings(c.look, files,
                                         [&](const std::string& path) {
                                             EXPECT_EQ(path, model);
                                             ++asked;
                                             return c.has_uvs;
                                         }),
                  c.warnings);
        EXPECT_EQ(asked, c.asked ? 1 : 0);
    }
    // Without an answer given, the model itself is read.
    EXPECT_EQ(preview::look_warnings({}, files), both);
}

// Each control's default is taken back, and a count's high is the page's cap.
TEST(Schema, OffersTheSettingsAsThePageTakesThem)
{
    // The schema with no served files; every control must be a real setting, and its default must
    // be taken back by options_for_look.
    const json schema = json::parse(preview::web_schema_json());
    int controls = 0;
    for (const json& group : schema["groups"])
        for (const json& control : group["controls"]) {
            ++controls;
            const std::string key = control["key"];
            SCOPED_TRACE(key);
            ASSERT_NE(preview::setting_named(key), nullptr);
            const std::string value = control["default"];
            // A control whose default is the empty string is not fed back.
            if (!value.empty()) {
                EXPECT_NO_THROW(preview::options_for_look({{key, value}}));
            }
            // For a count, high must be accepted and high+1 refused, so the schema's high equals
            // the page's cap (for example the 64 samples in the refused rows).
            if (control["widget"] == "count") {
                const int high = control["high"];
                EXPECT_NO_THROW(preview::options_for_look({{key, std::to_string(high)}}));
                EXPECT_THROW(preview::options_for_look({{key, std::to_string(high + 1)}}), preview::SettingFailure);
            }
        }
    // The controls must match the rows marked for the page in number, alongside the setting_named
    // check above.
    int page_rows = 0;
    for (const preview::Setting& row : preview::settings())
        page_rows += row.page ? 1 : 0;
    EXPECT_EQ(controls, page_rows);
    EXPECT_EQ(schema["groups"][0]["name"], "Material");
    // Material is the first group, and the schema lists six presets.
    EXPECT_EQ(schema["presets"].size(), 6u);
}

// The material's controls carry the declaration's label, slider range and limits.
TEST(Schema, TakesTheMaterialFromTheDeclaration)
{
    // Index 0 is the Material group, as the test above requires.
    const json schema = json::parse(preview::web_schema_json());
    const json& material = schema["groups"][0]["controls"];
    // Returns a copy of the first control with the key, or a null json when there is none, so a
    // missing control fails the comparisons below rather than crashing.
    const auto control = [&](const std::string& key) {
        for (const json& c : material)
            if (c["key"] == key)
                return c;
        return json();
    };
    EXPECT_EQ(control("retro-spread")["label"], "Retro spread");
    // low and high are the slider's range; min is checked to exist on its own, apart from that
    // range.
    EXPECT_EQ(control("retro-spread")["low"], 0.05);
    EXPECT_EQ(control("retro-spread")["high"], 1.0);
    EXPECT_TRUE(control("retro-spread").contains("min"));
    EXPECT_EQ(control("light-mode")["widget"], "choice");
    EXPECT_EQ(control("light-mode")["choices"].size(), 3u);
    EXPECT_EQ(control("diffuse-color")["widget"], "color");
    EXPECT_EQ(control("preset")["default"], "default");
}

} // namespace
} // namespace preview_test
