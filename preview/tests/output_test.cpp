// How the output reaches the disk: whole or not at all, whatever stops the
// run (a signal while rendering or writing, a write that fails), never
// through a link planted in its folder, under any valid name, in no folder
// made but out/, and with what it is embedded in it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "image/image_files.h"
#include "preview_runs.h"

namespace preview_test {
namespace {

namespace fs = std::filesystem;

bool holds_temporary(const std::string& folder)
{
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().filename().string().find(".tmp-") != std::string::npos)
            return true;
    return false;
}

// The message starts a line of its own: after a progress bar, a new line first.
bool said_interrupted(const std::string& err)
{
    const std::string message = "napsheen-preview: interrupted\n";
    const std::size_t at = err.find(message);
    return at != std::string::npos && (at == 0 || err[at - 1] == '\n');
}

struct Interruption {
    const char* name;
    int signal;
    const char* output; // inside the working folder, where out/ is missing
};

void PrintTo(const Interruption& c, std::ostream* out) { *out << c.name; }

class WhileRendering : public ::testing::TestWithParam<Interruption> {};

TEST_P(WhileRendering, EndsTheBarSaysSoAndLeavesNothing)
{
    const std::string folder = test_folder();
    RunSettings settings;
    settings.folder = folder;
    settings.terminal = true; // the progress bar shows
    settings.deadline_seconds = 120;
    settings.signal = GetParam().signal;
    settings.when = [](const std::string& err) { return err.find("ETA") != std::string::npos; };
    // Long enough that the bar shows well before the end.
    const ProgramRun run = run_preview({"--size", "512", "--spp", "1024", "--threads", "2", "-o", GetParam().output},
                                       settings);
    ASSERT_TRUE(run.interrupted) << run.err;
    EXPECT_EQ(run.signal, GetParam().signal) << run.err;
    EXPECT_NE(run.err.find("ETA"), std::string::npos);
    EXPECT_NE(run.err.find("\nnapsheen-preview: interrupted\n"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(folder_entries(folder).empty()) << "left: " << ::testing::PrintToString(folder_entries(folder));
}

INSTANTIATE_TEST_SUITE_P(Signals, WhileRendering,
                         ::testing::Values(Interruption{"ctrl_c", SIGINT, "out/preview.png"},
                                           Interruption{"kill", SIGTERM, "out/preview.exr"},
                                           Interruption{"hang_up", SIGHUP, "out/preview.png"}),
                         [](const auto& row) { return std::string(row.param.name); });

class WhileWriting : public ::testing::TestWithParam<Interruption> {};

TEST_P(WhileWriting, LeavesNeitherTemporaryNorFolder)
{
    const std::string folder = test_folder();
    RunSettings settings;
    settings.folder = folder;
    settings.deadline_seconds = 120;
    settings.signal = GetParam().signal;
    // The temporary is there: the image is being written into it.
    settings.when = [folder](const std::string&) { return holds_temporary(folder); };
    // A large image that renders fast: writing it takes a good part of the run.
    const ProgramRun run = run_preview({"--size", "1536x768", "--spp", "1", "--key", "off", "--rim", "off",
                                        "--gather-samples", "1", "--threads", "2", "-o", GetParam().output},
                                       settings);
    ASSERT_TRUE(run.interrupted) << "the temporary was never seen: " << run.err;
    EXPECT_EQ(run.signal, GetParam().signal) << run.err;
    if (GetParam().signal == SIGPIPE)
        EXPECT_FALSE(said_interrupted(run.err)) << "a broken pipe: nobody is there to read it";
    else
        EXPECT_TRUE(said_interrupted(run.err)) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(folder_entries(folder).empty()) << "left: " << ::testing::PrintToString(folder_entries(folder));
}

INSTANTIATE_TEST_SUITE_P(Signals, WhileWriting,
                         ::testing::Values(Interruption{"ctrl_c_png", SIGINT, "out/big.png"},
                                           Interruption{"kill_exr", SIGTERM, "out/big.exr"},
                                           Interruption{"quit_png", SIGQUIT, "out/big.png"},
                                           Interruption{"user1_exr", SIGUSR1, "out/big.exr"},
                                           Interruption{"user2_png", SIGUSR2, "out/big.png"},
                                           Interruption{"alarm_exr", SIGALRM, "out/big.exr"},
                                           Interruption{"pipe_png", SIGPIPE, "out/big.png"},
                                           Interruption{"cpu_limit_exr", SIGXCPU, "out/big.exr"},
                                           Interruption{"virtual_alarm_png", SIGVTALRM, "out/big.png"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Temporary, ALinkPlantedAtThePredictableNameLeavesItsTargetAlone)
{
    const std::string folder = test_folder();
    const std::string victim = folder + "/victim.txt";
    std::ofstream(victim) << "precious\n";
    RunSettings settings;
    // The name the temporary once had, known before the program starts.
    settings.before_start = [&](int pid) {
        fs::create_symlink(victim, folder + "/image.png.tmp-" + std::to_string(pid));
    };
    const ProgramRun run = run_preview({"--size", "32", "--spp", "1", "-q", "-o", folder + "/image.png"}, settings);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::ifstream in(victim);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "precious\n");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder + "/image.png")));
    EXPECT_EQ(folder_entries(folder).size(), 3u) << "the image, the victim and the planted link";
}

TEST(Temporary, FileTakesTheModeOfAnyNewFile)
{
    const std::string path = test_folder() + "/image.png";
    ASSERT_EQ(run_preview({"--size", "16", "--spp", "1", "-q", "-o", path}).exit_code, 0);
    const mode_t mask = umask(0);
    umask(mask);
    struct stat status{};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
}

struct LongName {
    const char* name;
    std::string file; // 255 bytes, the most a file name holds
};

void PrintTo(const LongName& c, std::ostream* out) { *out << c.name; }

class LongNames : public ::testing::TestWithParam<LongName> {};

TEST_P(LongNames, AreWritten)
{
    const std::string& file = GetParam().file;
    ASSERT_EQ(file.size(), 255u);
    const std::string folder = test_folder();
    const ProgramRun run = run_preview({"--size", "16", "--spp", "1", "-q", "-o", folder + "/" + file});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(folder_entries(folder), std::vector<std::string>{file});
}

std::string repeated(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Output, LongNames,
    ::testing::Values(LongName{"ascii_png", std::string(251, 'n') + ".png"},
                      LongName{"ascii_exr", std::string(251, 'n') + ".EXR"},
                      // Two-byte letters: the temporary's shortened name must not cut one in half.
                      LongName{"utf8_png", "a" + repeated("\xc3\xa9", 125) + ".png"}),
    [](const auto& row) { return std::string(row.param.name); });

struct FailedWrite {
    const char* name;
    const char* file;
};

void PrintTo(const FailedWrite& c, std::ostream* out) { *out << c.name; }

class FailedWrites : public ::testing::TestWithParam<FailedWrite> {};

// A file-size limit stops the write part way, as a full disk does.
TEST_P(FailedWrites, NameTheCauseAndLeaveNothing)
{
    const std::string folder = test_folder();
    RunSettings settings;
    settings.file_size_limit = 4096;
    const ProgramRun run =
        run_preview({"--size", "160", "--spp", "1", "-q", "-o", folder + "/" + GetParam().file}, settings);
    EXPECT_EQ(run.exit_code, 2) << run.err;
    EXPECT_EQ(run.err, "napsheen-preview: cannot write " + folder + "/" + GetParam().file + ": File too large\n");
    EXPECT_TRUE(folder_entries(folder).empty());
}

// On a full disk itself: a tiny tmpfs mounted in a mount namespace of the
// run's own, where the system allows it (root, or a user namespace).
TEST_P(FailedWrites, OnAFullDiskNameNoSpace)
{
    const std::string folder = test_folder();
    const std::string script = "mount -t tmpfs -o size=4k none \"$0\" || exit 77; exec \"$@\"";
    const ProgramRun run = run_program({"/usr/bin/unshare", "--mount", "/bin/sh", "-c", script, folder,
                                        NAPSHEEN_PREVIEW, "--size", "160", "--spp", "1", "-q", "-o",
                                        folder + "/" + GetParam().file});
    if (run.exit_code == 77 || run.err.rfind("unshare:", 0) == 0 || run.exit_code == 127)
        GTEST_SKIP() << "no tmpfs can be mounted here: " << run.err;
    EXPECT_EQ(run.exit_code, 2) << run.err;
    EXPECT_EQ(run.err,
              "napsheen-preview: cannot write " + folder + "/" + GetParam().file + ": No space left on device\n");
    EXPECT_TRUE(folder_entries(folder).empty()); // the tmpfs is gone with the namespace; the folder beneath is empty
}

INSTANTIATE_TEST_SUITE_P(Output, FailedWrites,
                         ::testing::Values(FailedWrite{"png", "image.png"}, FailedWrite{"exr", "image.exr"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Folders, OutIsMadeWhereMissing)
{
    const std::string folder = test_folder();
    RunSettings settings;
    settings.folder = folder;
    const ProgramRun run = run_preview({"--size", "16", "--spp", "1", "-q"}, settings);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "out/preview.png\n");
    EXPECT_TRUE(fs::is_regular_file(folder + "/out/preview.png"));
}

TEST(Folders, ARefusedRunMakesNone)
{
    const std::string folder = test_folder();
    RunSettings settings;
    settings.folder = folder;
    // Refused after the output was checked: the font is loaded for the labels.
    const ProgramRun run = run_preview({"--size", "16", "--spp", "1", "--sweep", "retro_spread=0:1:2", "--font",
                                        folder + "/no-font.ttf"},
                                       settings);
    EXPECT_EQ(run.exit_code, 2) << run.err;
    EXPECT_NE(run.err.find("no-font.ttf"), std::string::npos) << run.err;
    EXPECT_TRUE(folder_entries(folder).empty());
}

// Reads the text of a PNG or an EXR file.
preview::ImageText text_of(const std::string& path)
{
    return path.substr(path.size() - 4) == ".png" ? preview::read_png_text(path) : preview::read_exr_text(path);
}

class Metadata : public ::testing::TestWithParam<const char*> {};

TEST_P(Metadata, HoldsTheParametersAndTheCommandLine)
{
    const std::string path = test_folder() + "/image" + GetParam();
    const Args args = {"--size", "16", "--spp", "1", "-q", "--preset", "satin", "--diffuse-color", "0.5,0.25,0.125",
                       "--retro-spread", "0.4", "--connect", "sheen_color=stripes", "--lights", "rim", "-o", path};
    ASSERT_EQ(run_preview(args).exit_code, 0);
    const preview::ImageText text = text_of(path);
    EXPECT_EQ(text_named(text, "Software"), "napsheen-preview");
    const std::string parameters = text_named(text, "napSheen.parameters");
    for (const char* line : {"diffuse_color 0.5,0.25,0.125,1\n", "retro_spread 0.4\n", "retro_weight 0.6\n",
                             "light_mode 0\n", "lights rim\n", "connect sheen_color=stripes\n"})
        EXPECT_NE(parameters.find(line), std::string::npos) << line << " in:\n" << parameters;
    std::string command = NAPSHEEN_PREVIEW;
    for (const std::string& arg : args)
        command += " " + arg;
    EXPECT_EQ(text_named(text, "napSheen.command"), command);
}

INSTANTIATE_TEST_SUITE_P(Output, Metadata, ::testing::Values(".png", ".exr"),
                         [](const auto& row) { return std::string(row.param + 1); });

TEST(Metadata, QuotesWhatTheShellWouldSplit)
{
    const std::string path = test_folder() + "/it's here.png";
    ASSERT_EQ(run_preview({"--size", "16", "--spp", "1", "-q", "-o", path}).exit_code, 0);
    const std::string command = text_named(preview::read_png_text(path), "napSheen.command");
    EXPECT_NE(command.find(" -o '" + test_folder() + "/it'\\''s here.png'"), std::string::npos) << command;
}

TEST(Exr, ThePictureIsOpaqueAndTheClothALayerPremultipliedByItsCoverage)
{
    const std::string path = test_folder() + "/image.exr";
    ASSERT_EQ(run_preview({"--size", "48", "--spp", "4", "-q", "-o", path}).exit_code, 0);
    // The file's own channels: A = 1, cloth.A = coverage.
    preview::Image picture = preview::read_exr(path); // alpha: cloth.A
    ASSERT_FALSE(picture.cloth.empty());
    int edge = 0, covered = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const float coverage = picture.at(x, y)[3];
            const float* cloth = picture.cloth_at(x, y);
            if (coverage == 0.0f) {
                EXPECT_EQ(cloth[0] + cloth[1] + cloth[2], 0.0f) << x << "," << y;
            } else if (coverage == 1.0f) {
                ++covered;
                for (int c = 0; c < 3; ++c)
                    EXPECT_EQ(cloth[c], picture.at(x, y)[c]) << x << "," << y;
            } else {
                ++edge; // the cloth's part of a pixel it shares with the background
                EXPECT_GT(cloth[0] + cloth[1] + cloth[2], 0.0f) << x << "," << y;
            }
        }
    EXPECT_GT(covered, 100);
    EXPECT_GT(edge, 10);
    const std::vector<float> alpha = preview::read_exr_channel(path, "A");
    EXPECT_EQ(alpha, std::vector<float>(std::size_t{48} * 48, 1.0f));
    const std::string comments = text_named(preview::read_exr_text(path), "comments");
    EXPECT_NE(comments.find("A is 1"), std::string::npos) << comments;
    EXPECT_NE(comments.find("premultiplied"), std::string::npos) << comments;
}

// The exposure and the view are how a PNG shows the render; the EXR keeps
// the render's light as it is.
struct Shown {
    const char* name;
    Args flags;
    preview::Display display;
};

void PrintTo(const Shown& c, std::ostream* out) { *out << c.name; }

const Args kBright = {"--size", "40", "--spp", "2", "--preset", "satin", "--threads", "2"};

class Displays : public ::testing::TestWithParam<Shown> {};

TEST_P(Displays, ShowTheExrsLightInThePngAndLeaveTheExrAlone)
{
    const std::string png = test_folder() + "/shown.png";
    const ProgramRun run = run_preview(kBright + GetParam().flags + Args{"-q", "-o", png});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const preview::Image linear = render(kBright + GetParam().flags, "linear");
    EXPECT_TRUE(same_bits(linear, render(kBright, "plain"))) << "the EXR is the same whatever the display";
    const preview::PngPixels shown = preview::read_png_pixels(png);
    ASSERT_EQ(shown.width, linear.width);
    ASSERT_EQ(shown.height, linear.height);
    int wrong = 0;
    for (int y = 0; y < linear.height; ++y)
        for (int x = 0; x < linear.width; ++x) {
            const std::array<uint8_t, 3> expected = preview::display_pixel(linear.rgb(x, y), GetParam().display);
            const std::size_t at = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(linear.width) +
                                        static_cast<std::size_t>(x));
            wrong += std::memcmp(&shown.rgb[at], expected.data(), 3) == 0 ? 0 : 1;
        }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Output, Displays,
    ::testing::Values(Shown{"default_filmic", {}, {0.0f, preview::View::filmic}},
                      Shown{"standard_brighter", {"--view", "standard", "--exposure", "1.5"},
                            {1.5f, preview::View::standard}},
                      Shown{"clipping_darker", {"--view=clipping", "--exposure=-0.5"},
                            {-0.5f, preview::View::clipping}}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace preview_test
