// Scene files: --print-mi of every preset read back with --mi renders the
// very same bits; an instance's missing fields take the declaration's
// defaults, which are the preview's default material; and every kind of bad
// scene file fails with its place in the file, exit code 2 and no image.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "preview_runs.h"
#include "scene_language/scene_file.h"
#include "scene_language/value_conversion.h"

namespace preview_test {
namespace {

namespace fs = std::filesystem;
namespace mi = napsheen::mi;

const Args kSmall = {"--size", "32", "--spp", "2", "--threads", "2"};

std::string write_file(const std::string& name, const std::string& text)
{
    std::string path = test_folder() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The preview's own output of --print-mi with these arguments.
std::string printed(const Args& args)
{
    const ProgramRun run = run_preview(args + Args{"--print-mi"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return run.out;
}

std::vector<std::string> preset_names()
{
    const ProgramRun run = run_preview({"--list-presets"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    std::vector<std::string> names;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);)
        names.push_back(line.substr(0, line.find('\t')));
    return names;
}

TEST(SceneFiles, EveryPresetPrintedAndReadBackRendersTheSameBits)
{
    const std::vector<std::string> presets = preset_names();
    ASSERT_GE(presets.size(), 2u);
    for (const std::string& preset : presets) {
        SCOPED_TRACE(preset);
        const std::string file = write_file(preset + ".mi", printed({"--preset", preset}));
        const preview::Image read_back = render(kSmall + Args{"--mi", file, "--instance", preset}, preset + "-mi");
        const preview::Image direct = render(kSmall + Args{"--preset", preset}, preset);
        EXPECT_TRUE(same_bits(read_back, direct));
    }
}

TEST(SceneFiles, AnEditedMaterialPrintedAndReadBackRendersTheSameBits)
{
    // Every kind of field changed: a colour with an alpha that is not 1, a
    // scalar no short decimal gives exactly, the light mode and the list.
    const Args material = {"--preset",     "velvet", "--ambient-scale", "0.5,0.5,0.5,0.25", "--retro-spread",
                           "0.123456789", "--light-mode", "2",          "--lights",         "key"};
    const std::string file = write_file("edited.mi", printed(material + Args{"--instance", "edited"}));
    EXPECT_TRUE(same_bits(render(kSmall + Args{"--mi", file}, "read-back"), render(kSmall + material, "direct")));
}

TEST(SceneFiles, EveryLightOfTheStageReadsBackFromAList)
{
    for (const char* lights : {"fill,environment", "rim,key,environment,fill"}) {
        SCOPED_TRACE(lights);
        const Args material = {"--lights", lights};
        const std::string file = write_file("lights.mi", printed(material));
        EXPECT_TRUE(same_bits(render(kSmall + Args{"--mi", file}, "read-back"), render(kSmall + material, "direct")));
    }
}

TEST(SceneFiles, TheDefaultMaterialIsTheDeclarations)
{
    const mi::SceneFile declared = mi::read_scene_file(NAPSHEEN_DECLARATION);
    const mi::Declaration& declaration = declared.declarations.front();
    const mi::SceneFile printed_default = mi::parse_scene(printed({}), "printed");
    ASSERT_EQ(printed_default.instances.size(), 1u);
    const mi::ShaderInstance& instance = printed_default.instances.front();
    EXPECT_EQ(instance.name, "default");

    std::size_t compared = 0;
    for (const mi::Assignment& field : instance.parameters) {
        SCOPED_TRACE(field.name);
        const mi::Parameter* parameter = declaration.parameter(field.name);
        ASSERT_NE(parameter, nullptr);
        ASSERT_TRUE(parameter->default_value);
        const mi::Value& expected = *parameter->default_value;
        switch (parameter->type.base) {
        case mi::BaseType::color: {
            const mi::Color a = mi::to_color(field.value, field.name, "printed");
            const mi::Color b = mi::to_color(expected, field.name, "declared");
            EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
            break;
        }
        case mi::BaseType::scalar: {
            const float a = mi::to_scalar(field.value, field.name, "printed");
            const float b = mi::to_scalar(expected, field.name, "declared");
            EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << a << " against " << b;
            break;
        }
        default:
            EXPECT_EQ(mi::to_integer(field.value, field.name, "printed"), mi::to_integer(expected, field.name, "d"));
        }
        ++compared;
    }
    EXPECT_EQ(compared, declaration.parameters.size() - 1) << "every parameter but the light list";

    // --preset default is the same material.
    const std::string named = printed({"--preset", "default"});
    EXPECT_EQ(named, printed({}));
}

TEST(SceneFiles, FieldsLeftOutTakeTheDeclaredDefaults)
{
    const std::string file = write_file("two-fields.mi", "shader \"m\" \"napSheen\" (\n"
                                                         "    \"retro_weight\" 0.8,\n"
                                                         "    \"sheen_color\" 1 0.5 0.25\n"
                                                         ")\n");
    EXPECT_TRUE(same_bits(render(kSmall + Args{"--mi", file}, "read"),
                          render(kSmall + Args{"--retro-weight", "0.8", "--sheen-color", "1,0.5,0.25"}, "flags")));
}

TEST(SceneFiles, FlagsOverrideTheInstance)
{
    const std::string file = write_file("satin.mi", printed({"--preset", "satin"}));
    EXPECT_TRUE(same_bits(render(kSmall + Args{"--mi", file, "--retro-weight", "0"}, "read"),
                          render(kSmall + Args{"--preset", "satin", "--retro-weight", "0"}, "flags")));
}

TEST(SceneFiles, ReadsTheNamedInstanceOfAFullScene)
{
    const std::string scene = "$include \"napSheen.mi\"\n"
                              "link \"napSheen.so\"\n"
                              "options \"opt\" samples 0 2 end options\n"
                              "camera \"cam\" output \"rgba\" \"png\" \"out.png\" focal 1 end camera\n"
                              "shader \"tex\" \"mib_texture_checkerboard\" ( \"xsize\" 4 )\n" +
                              printed({"--preset", "felt"}) + printed({"--preset", "denim"}) +
                              "instance \"ball\" \"sphere\" material \"m\" end instance\n";
    const std::string file = write_file("scene.mi", scene);
    EXPECT_TRUE(same_bits(render(kSmall + Args{"--mi", file, "--instance", "denim"}, "read"),
                          render(kSmall + Args{"--preset", "denim"}, "preset")));
}

// An instance from a real scene names that scene's lights: the stage's own
// stand in for those it does not have, and a warning says so.
struct OwnLights {
    const char* name;
    const char* list;    // the instance's "lights"
    Args same_as;        // the flags of the render it must equal
    const char* warning; // after "napsheen-preview: warning: --mi FILE:2:14: "
};

void PrintTo(const OwnLights& c, std::ostream* out) { *out << c.name; }

class InstanceLights : public ::testing::TestWithParam<OwnLights> {};

TEST_P(InstanceLights, NotOnTheStageRenderWithTheStagesAndAWarning)
{
    const std::string file = write_file("scene.mi", std::string("shader \"m\" \"napSheen\" (\n    \"lights\" [ ") +
                                                        GetParam().list + " ]\n)\n");
    const std::string image = test_folder() + "/read.exr";
    const ProgramRun run = run_preview(kSmall + Args{"--mi", file, "-o", image});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.err.find("napsheen-preview: warning: --mi " + file + ":2:14: " + GetParam().warning),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(same_bits(preview::read_exr(image), render(kSmall + GetParam().same_as, "flags")));
    const ProgramRun printing = run_preview(Args{"--mi", file, "--print-mi"});
    EXPECT_EQ(printing.exit_code, 0) << printing.err;
    EXPECT_NE(printing.err.find(GetParam().warning), std::string::npos) << printing.err;
}

INSTANTIATE_TEST_SUITE_P(
    Preview, InstanceLights,
    ::testing::Values(OwnLights{"none_on_the_stage", "\"spotLight1\", \"sun\"", {},
                                "the instance's lights (\"spotLight1\", \"sun\") are not on the preview's stage; it "
                                "renders with the stage's lights (key, rim, fill, environment)"},
                      OwnLights{"some_on_the_stage", "\"key\", \"sun\", \"rim\"", {"--lights", "key,rim"},
                                "\"sun\" not on the preview's stage (its lights: key, rim, fill, environment); the "
                                "instance renders with the rest of its list"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(SceneFiles, PrintingRefusesWhatIsNotAMaterialAndWritesNothing)
{
    const std::string folder = test_folder();
    for (const Args& args : {Args{"--print-mi", "--connect", "diffuse_color=checker"}, Args{"--print-mi", "--albedo"},
                             Args{"--print-mi", "-o", folder + "/out.png"}, Args{"--print-mi", "--lights", "sun"},
                             Args{"--instance", "velvet"}}) {
        const ProgramRun run = run_preview(args);
        EXPECT_EQ(run.exit_code, 2) << args.front() << " " << args.back() << ": " << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    EXPECT_TRUE(fs::is_empty(folder));
}

struct BadSceneFile {
    const char* name;
    std::string text; // written to @/scene.mi
    Args args;        // besides --mi @/scene.mi
    const char* says; // "@" stands for the test's folder
};

void PrintTo(const BadSceneFile& c, std::ostream* out) { *out << c.name; }

std::string expand(const std::string& text, const std::string& folder)
{
    std::string out = text;
    for (std::size_t at = out.find('@'); at != std::string::npos; at = out.find('@', at + folder.size()))
        out.replace(at, 1, folder);
    return out;
}

class BadSceneFiles : public ::testing::TestWithParam<BadSceneFile> {};

TEST_P(BadSceneFiles, NameTheirPlaceExitTwoAndWriteNoImage)
{
    const std::string folder = test_folder();
    write_file("scene.mi", GetParam().text);
    const auto before = std::distance(fs::directory_iterator(folder), fs::directory_iterator());

    Args args = kSmall + Args{"--mi", folder + "/scene.mi", "-o", folder + "/out.png"};
    for (const std::string& arg : GetParam().args)
        args.push_back(expand(arg, folder));
    const ProgramRun run = run_preview(args);
    EXPECT_EQ(run.exit_code, 2) << run.err;
    EXPECT_EQ(run.err.rfind("napsheen-preview: --mi", 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find(expand(GetParam().says, folder)), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), before)
        << "a file was left in " << folder;
}

const std::string kOne = "shader \"m\" \"napSheen\" (\n    \"retro_weight\" 0.5\n)\n";

INSTANTIATE_TEST_SUITE_P(
    Preview, BadSceneFiles,
    ::testing::Values(
        BadSceneFile{"unknown_field", "shader \"m\" \"napSheen\" (\n    \"shine\" 1\n)\n", {},
                     "@/scene.mi:2:5: \"napSheen\" has no parameter \"shine\""},
        BadSceneFile{"colour_of_one_number", "shader \"m\" \"napSheen\" (\n    \"diffuse_color\" 0.5\n)\n", {},
                     "@/scene.mi:2:21: \"diffuse_color\" is a color: expected 3 or 4 numbers"},
        BadSceneFile{"integer_with_a_fraction", "shader \"m\" \"napSheen\" (\n    \"light_mode\" 1.5\n)\n", {},
                     "@/scene.mi:2:18: \"light_mode\" is an integer"},
        BadSceneFile{"scalar_of_a_name", "shader \"m\" \"napSheen\" (\n    \"retro_spread\" \"wide\"\n)\n", {},
                     "@/scene.mi:2:20: \"retro_spread\" is a scalar"},
        BadSceneFile{"missing_instance", kOne, {"--instance", "velvet"},
                     "@/scene.mi:4:1: no shader instance \"velvet\" in the file (its napSheen instances: m)"},
        BadSceneFile{"instance_of_another_shader", "shader \"t\" \"mib_texture\" ( \"x\" 1 )\n" + kOne,
                     {"--instance", "t"}, "@/scene.mi:1:1: instance \"t\" is of shader \"mib_texture\""},
        BadSceneFile{"no_instance", "link \"napSheen.so\"\n", {}, "@/scene.mi:2:1: no napSheen instance"},
        BadSceneFile{"two_instances_unnamed", kOne + "shader \"n\" \"napSheen\" ()\n", {},
                     "@/scene.mi:4:1: more than one napSheen instance (m, n): name one with --instance"},
        BadSceneFile{"truncated_file", "shader \"m\" \"napSheen\" (\n    \"sheen_color\" 1 0.5", {},
                     "@/scene.mi:2:24: expected ',' or ')'"},
        BadSceneFile{"truncated_string", "shader \"m\" \"napSheen\" (\n    \"sheen_co", {},
                     "@/scene.mi:2:5: string not closed"},
        BadSceneFile{"not_the_scene_language", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), {},
                     "@/scene.mi:1:1: unexpected character 0x89"},
        BadSceneFile{"another_language", "[material]\nname = velvet\n", {}, "@/scene.mi:1:1: expected a statement"},
        BadSceneFile{"connection", "shader \"m\" \"napSheen\" (\n    \"diffuse_color\" = \"tex\"\n)\n", {},
                     "@/scene.mi:2:21: \"diffuse_color\" is connected to shader \"tex\""},
        BadSceneFile{"missing_file", "", {"--mi", "@/nowhere.mi"}, "cannot read @/nowhere.mi"},
        BadSceneFile{"device", "", {"--mi", "/dev/zero"}, "cannot read /dev/zero: it is a device, not a regular file"},
        BadSceneFile{"with_a_preset", kOne, {"--preset", "velvet"}, "--mi and --preset cannot be combined"}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace preview_test
