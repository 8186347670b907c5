// napsheen-convert as a user runs it: what bad input gets (one line, exit 2,
// nothing written), what is flagged, the same bytes every run, and nothing
// left behind by a failed write or an interruption.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "program_run.h"

namespace napsheen::convert::testing {
namespace {

// The path of the program under test comes from a compile definition.
const std::string kProgram = NAPSHEEN_CONVERT;
// The preset scene holding the denim, velvet and felt instances used below.
const std::string kPresets = std::string(NAPSHEEN_CONVERT_TEST_WORK) + "/presets.mi";

RunOptions in_folder(const std::string& folder)
{
    // Only the working folder is set; the other RunOptions keep their defaults.
    RunOptions options;
    options.folder = folder;
    return options;
}

// A valid instance, for cases whose problem lies in the arguments rather than the scene.
const char* const kGood = R"(shader "good" "napSheen" ( "diffuse_color" 0.2 0.1 0.05 ))";

// Every case runs in a folder holding only its scene file, and must leave
// only that, with exit code 2 and one line naming the problem.
TEST(CommandLine, RefusesBadInputAndWritesNothing)
{
    // Fields default to null, so a case without a scene file leaves scene null.
    struct Case {
        const char* name = nullptr;
        const char* scene = nullptr; // scene.mi's text, or none
        std::vector<std::string> arguments;
        const char* message = nullptr;
    };
    // Each message is matched as a substring of stderr. Where the wording comes from the scene
    // reader, only the position prefix "scene.mi:1:" is checked.
    const Case cases[] = {
        {"missing-file", nullptr, {"scene.mi"}, "cannot read scene.mi: No such file or directory"},
        {"not-the-language", "hello world\n", {"scene.mi"}, "scene.mi:1:1: expected a statement"},
        {"no-instance", R"(shader "t" "mib_texture" ( "x" 1 ))", {"scene.mi"}, "no napSheen instance in the file"},
        {"unknown-instance", kGood, {"scene.mi", "--instance", "bad"}, "no shader instance \"bad\" in the file (its napSheen instances: good)"},
        {"other-shader", R"(shader "t" "mib_texture" ( "x" 1 ))", {"scene.mi", "--instance", "t"}, "instance \"t\" is of shader \"mib_texture\", not napSheen"},
        {"unknown-field", R"(shader "s" "napSheen" ( "shininess" 1 ))", {"scene.mi"}, "scene.mi:1:"},
        {"wrong-type", R"(shader "s" "napSheen" ( "diffuse_color" 0.5 ))", {"scene.mi"}, "\"diffuse_color\" is a color"},
        {"negative", R"(shader "s" "napSheen" ( "sheen_color" 0.1 -0.2 0.3 ))", {"scene.mi"}, "scene.mi:1:39: \"sheen_color\" has a negative channel"},
        {"below-min", R"(shader "s" "napSheen" ( "retro_spread" -0.001 ))", {"scene.mi"}, "\"retro_spread\" is -0.001, below napSheen's minimum 0"},
        {"above-max", R"(shader "s" "napSheen" ( "light_mode" 3 ))", {"scene.mi"}, "\"light_mode\" is 3, above napSheen's maximum 2"},
        {"same-stem", R"(shader "a b" "napSheen" () shader "a_b" "napSheen" ())", {"scene.mi"}, "instances \"a b\" and \"a_b\" would write the same files (a_b.*)"},
        {"samples", kGood, {"scene.mi", "--samples", "10"}, "--samples: 10 is outside 1000 to 1000000"},
        {"light-form", kGood, {"scene.mi", "--light", "30"}, "--light: '30': expected ANGLE,ELEVATION"},
        {"light-elevation", kGood, {"scene.mi", "--light", "30,120"}, "--light: elevation 120 is outside -90 to 90 degrees"},
        {"light-weight", kGood, {"scene.mi", "--light", "30,10,0"}, "--light: weight 0 is not above 0"},
        {"format", kGood, {"scene.mi", "--formats", "gltf,usd"}, "--formats: no format 'usd'"},
        {"mtlx-model", kGood, {"scene.mi", "--mtlx", "phong"}, "--mtlx: no shading model 'phong'"},
        {"output-parent", kGood, {"scene.mi", "-o", "no/such/folder"}, "the output folder's parent no/such does not exist"},
        {"output-file", kGood, {"scene.mi", "-o", "scene.mi"}, "the output scene.mi is not a folder"},
        {"declaration", kGood, {"scene.mi", "--declaration", "scene.mi"}, "scene.mi:1:"},
        {"no-scene", nullptr, {}, "scene is required"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh folder, so files_under sees only what that case left behind.
        const std::string folder = fresh_folder(std::string("refuse-") + c.name);
        if (c.scene != nullptr)
            write_file(folder + "/scene.mi", c.scene);
        const ProgramRun run = run_program(kProgram, c.arguments, in_folder(folder));
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_EQ(run.out, "");
        // stderr must start with the program's name.
        EXPECT_EQ(run.err.rfind("napsheen-convert: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // The only newline is the last character, so the refusal is exactly one line.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        // Nothing may be left behind, not even the default output folder.
        EXPECT_EQ(files_under(folder), c.scene ? std::vector<std::string>{"scene.mi"} : std::vector<std::string>{});
    }
}

TEST(CommandLine, FlagsWhatNoTargetCarries)
{
    const std::string folder = fresh_folder("flags");
    // Each setting raises one flag: alpha 0.5, a connected diffuse_color, light_mode 1, and a
    // lights list.
    write_file(folder + "/scene.mi", R"(
shader "cloth" "napSheen" (
    "ambient_scale" 1 1 1 0.5,
    "diffuse_color" = "texture1",
    "light_mode" 1,
    "lights" [ "key", "rim" ]
))");
    const ProgramRun run = run_program(kProgram, {"scene.mi", "--formats", "report"}, in_folder(folder));
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const nlohmann::json report = nlohmann::json::parse(read_file(folder + "/out/cloth.report.json"));
    std::vector<std::string> keys;
    for (const auto& flag : report["flags"])
        keys.push_back(flag["key"]);
    // The connected flag comes first because it is raised while the fields are read; alpha,
    // light_mode and lights follow in the order read_instance checks them.
    EXPECT_EQ(keys, (std::vector<std::string>{"connected", "alpha", "light_mode", "lights"}));
    // The connected field records the declaration's default, marked as such.
    EXPECT_EQ(report["fields"]["diffuse_color"], "0.05 0.003 0.0045 (default)");
    // The alpha is shown because it is not 1.
    EXPECT_EQ(report["fields"]["ambient_scale"], "1 1 1 0.5");
    EXPECT_EQ(report["fields"]["lights"], "[ \"key\", \"rim\" ]");
    // Only the two report files are written, into the default "out" folder, and no staging folder
    // is left.
    EXPECT_EQ(files_under(folder), (std::vector<std::string>{"out/", "out/cloth.report.json", "out/cloth.report.txt",
                                                             "scene.mi"}));
}

// The report's numbers and every file are the same bytes on every run.
TEST(CommandLine, SameInputSameBytes)
{
    const std::string folder = fresh_folder("reproducible");
    // The same run twice, into two output folders.
    for (const char* out : {"first", "second"}) {
        const ProgramRun run = run_program(kProgram, {kPresets, "--instance", "denim", "--instance", "velvet", "-o", out,
                                                      "--mtlx", "open_pbr_surface,standard_surface,gltf_pbr"},
                                           in_folder(folder));
        ASSERT_EQ(run.exit_code, 0) << run.err;
    }
    const std::vector<std::string> files = files_under(folder + "/first");
    EXPECT_EQ(files.size(), 10u);
    EXPECT_EQ(files, files_under(folder + "/second"));
    const std::string first = folder + "/first/", second = folder + "/second/";
    // Each file is compared byte for byte with its twin.
    for (const std::string& file : files)
        EXPECT_EQ(read_file(first + file), read_file(second + file)) << file;
}

TEST(CommandLine, WritesWhatIsAsked)
{
    const std::string folder = fresh_folder("formats");
    // -q leaves stdout empty, and only the mtlx format is asked for.
    const ProgramRun run = run_program(
        kProgram, {kPresets, "--instance", "felt", "--formats", "mtlx", "--mtlx", "standard_surface,gltf_pbr", "-q"},
        in_folder(folder));
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(files_under(folder), (std::vector<std::string>{"out/", "out/felt.mtlx"}));
    const std::string mtlx = read_file(folder + "/out/felt.mtlx");
    EXPECT_NE(mtlx.find("<standard_surface name=\"felt_standard_surface_surface\""), std::string::npos);
    EXPECT_NE(mtlx.find("<gltf_pbr name=\"felt_gltf_pbr_surface\""), std::string::npos);
    // Only the asked shading models appear in the file.
    EXPECT_EQ(mtlx.find("open_pbr_surface"), std::string::npos);
}

// A write that fails (here the file-size limit, with the glb over it) leaves
// neither a file nor the output folder the run made.
TEST(CommandLine, FailedWriteLeavesNothing)
{
    const std::string folder = fresh_folder("full");
    RunOptions options = in_folder(folder);
    // A 64 KiB file-size limit makes the write fail with "File too large".
    options.file_size_limit = 64L * 1024;
    const ProgramRun run = run_program(kProgram, {kPresets, "--instance", "felt"}, options);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
    // The run made the "out" folder, so it removes that folder too.
    EXPECT_EQ(files_under(folder), std::vector<std::string>{});
}

// Interrupted after its first instance, a run of many ends by the signal and
// leaves nothing: the earlier instances' files were only staged.
TEST(CommandLine, InterruptedRunLeavesNothing)
{
    const std::string folder = fresh_folder("interrupted");
    std::string scene;
    // Forty instances keep the run going well after its first line of output.
    for (int i = 0; i < 40; ++i) {
        const std::string number = std::to_string(i);
        scene += "shader \"cloth";
        scene += number;
        scene += "\" \"napSheen\" ( \"retro_weight\" 0.";
        scene += number;
        scene += " )\n";
    }
    write_file(folder + "/scene.mi", scene);
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        bool sent = false;
        RunOptions options = in_folder(folder);
        // The signal is sent once, as soon as stdout holds a complete line.
        options.on_output = [&](int pid, const std::string& out) {
            if (!sent && out.find('\n') != std::string::npos) {
                ::kill(pid, signal);
                sent = true;
            }
        };
        const ProgramRun run = run_program(kProgram, {"scene.mi"}, options);
        EXPECT_TRUE(sent);
        // The program must end by the same signal, not with an exit code.
        EXPECT_EQ(run.signal, signal) << run.err;
        EXPECT_EQ(run.err, "napsheen-convert: interrupted\n");
        EXPECT_EQ(files_under(folder), std::vector<std::string>{"scene.mi"});
    }
}

TEST(CommandLine, HelpAndVersion)
{
    // These runs pass no RunOptions.
    const ProgramRun help = run_program(kProgram, {"--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.out.find("--light"), std::string::npos);
    const ProgramRun version = run_program(kProgram, {"--version"});
    EXPECT_EQ(version.exit_code, 0);
    // The version line starts with the program's name.
    EXPECT_EQ(version.out.rfind("napsheen-convert ", 0), 0u);
}

} // namespace
} // namespace napsheen::convert::testing
