// What the preview must show of the material and of its own host functions:
// each check compares renders that differ in one setting.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "preview_runs.h"

namespace preview_test {
namespace {

const Args kSmall = {"--size", "64", "--spp", "4", "--threads", "2"};

// The cloth's change when one setting changes, everything else equal.
double cloth_gain(const Args& common, const Args& with, const Args& without, const std::string& name)
{
    return cloth_mean(render(common + with, name + "-with")) - cloth_mean(render(common + without, name + "-without"));
}

TEST(Retro, HighlightWithKeyAtTheCameraGoneAtARightAngle)
{
    // The retro lobe alone: retro_weight 1 against 0, a point key light, nothing else lit.
    const Args scene = kSmall + Args{"--rim", "off", "--fill", "off", "--sky", "0", "--key", "point",
                                     "--key-elevation", "0", "--diffuse-color", "0.1", "--sheen-color", "1",
                                     "--retro-spread", "0.4"};
    const double at_camera = cloth_gain(scene + Args{"--key-angle", "0"}, {"--retro-weight", "1"},
                                        {"--retro-weight", "0"}, "camera");
    const double at_right_angle = cloth_gain(scene + Args{"--key-angle", "90"}, {"--retro-weight", "1"},
                                             {"--retro-weight", "0"}, "side");
    // At the camera the light arrives along every viewing ray: the lobe is at full strength.
    EXPECT_GT(at_camera, 0.5);
    EXPECT_LT(std::fabs(at_right_angle), 0.02 * at_camera);
}

TEST(Rim, BrightensWithTheHorizonSheenAndNotWithoutIt)
{
    const Args scene = kSmall + Args{"--key", "off", "--fill", "off", "--sky", "0", "--retro-weight", "0",
                                     "--diffuse-color", "0.05"};
    const double with_sheen =
        cloth_gain(scene + Args{"--sheen-color", "1"}, {}, {"--rim", "off"}, "sheen");
    const double without_sheen =
        cloth_gain(scene + Args{"--sheen-color", "0"}, {}, {"--rim", "off"}, "plain");
    EXPECT_GT(without_sheen, 0.0); // the rim light reaches the cloth
    EXPECT_GT(with_sheen, 4.0 * without_sheen);
}

TEST(LightLists, ExcludingTheOnlyLightLeavesAmbientAndIndirectAlone)
{
    // A grey body without sheen of its own, so that a retuned default look
    // leaves what the key light adds alone.
    const Args scene = kSmall + Args{"--rim",          "off", "--fill",        "off", "--sky",         "0",
                                     "--ambient-color", "0.05", "--diffuse-color", "0.5", "--sheen-color", "0"};
    const preview::Image excluded = render(scene + Args{"--light-mode", "2", "--lights", "key"}, "excluded");
    const preview::Image no_lights = render(scene + Args{"--lights", "none"}, "none");
    const preview::Image lit = render(scene, "lit");
    EXPECT_TRUE(same_bits(excluded, no_lights));
    EXPECT_GT(cloth_mean(excluded), 0.03); // ambient and indirect light are there
    EXPECT_GT(cloth_mean(lit), cloth_mean(excluded) + 0.05);
}

TEST(AreaLights, SamplesNotDeliveredAreCountedInTheAverage)
{
    // A large light half past the terminator: many samples fall behind the
    // surface. Counted, they darken the average as one sample per call does
    // on average; left out, sixteen per call would brighten the penumbra.
    const Args scene = kSmall + Args{"--shape", "sphere", "--spp", "16", "--rim", "off", "--fill", "off", "--sky",
                                     "0", "--light-size", "6", "--key-angle", "70", "--diffuse-color", "0.5"};
    const double one = cloth_mean(render(scene + Args{"--area-samples", "1"}, "one"));
    const double sixteen = cloth_mean(render(scene + Args{"--area-samples", "16"}, "sixteen"));
    EXPECT_GT(one, 0.05);
    EXPECT_NEAR(sixteen / one, 1.0, 0.03);
}

struct SameLights {
    const char* name;
    Args by_mode; // a light list that light_mode rewrites
    Args listed;  // the list it must come to, as given
};

void PrintTo(const SameLights& c, std::ostream* out) { *out << c.name; }

class LightModes : public ::testing::TestWithParam<SameLights> {};

TEST_P(LightModes, RewriteTheListAsTheHostsListsSay)
{
    const SameLights& c = GetParam();
    EXPECT_TRUE(same_bits(render(kSmall + c.by_mode, "by-mode"), render(kSmall + c.listed, "listed")));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, LightModes,
    ::testing::Values(
        SameLights{"inclusive_keeps_linked", {"--light-mode", "1", "--lights", "key,rim", "--link", "rim"},
                   {"--lights", "rim"}},
        SameLights{"inclusive_keeps_order", {"--light-mode", "1", "--lights", "rim,key"}, {"--lights", "rim,key"}},
        SameLights{"inclusive_none_linked", {"--light-mode", "1", "--link", "none"}, {"--lights", "none"}},
        SameLights{"exclusive_takes_the_rest", {"--light-mode", "2", "--lights", "key"},
                   {"--lights", "rim,fill,environment"}},
        SameLights{"exclusive_of_nothing", {"--light-mode", "2", "--lights", "none"},
                   {"--lights", "key,rim,fill,environment"}},
        SameLights{"other_modes_as_listed", {"--light-mode", "3", "--lights", "rim", "--link", "key"},
                   {"--lights", "rim"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Connections, CheckerShowsInTheDiffuseColour)
{
    // One sample per pixel: each covered pixel shows one checker cell, so it
    // must equal, bit for bit, the render with that cell's colour throughout.
    const Args scene = {"--size", "96", "--spp", "1", "--diffuse-color", "0.8,0.5,0.2"};
    const preview::Image checker = render(scene + Args{"--connect", "diffuse_color=checker:0.1,0.2,0.6"}, "checker");
    const preview::Image first = render(scene, "first");
    const preview::Image second = render(scene + Args{"--diffuse-color", "0.1,0.2,0.6"}, "second");
    ASSERT_FALSE(checker.pixels.empty() || first.pixels.empty() || second.pixels.empty());
    int cloth = 0, as_first = 0, as_second = 0;
    for (int y = 0; y < checker.height; ++y)
        for (int x = 0; x < checker.width; ++x) {
            if (checker.at(x, y)[3] != 1.0f)
                continue;
            ++cloth;
            const auto same = [&](const preview::Image& other) {
                return std::memcmp(checker.at(x, y), other.at(x, y), 4 * sizeof(float)) == 0;
            };
            as_first += same(first) ? 1 : 0;
            as_second += same(second) ? 1 : 0;
        }
    EXPECT_EQ(as_first + as_second, cloth);
    EXPECT_GT(as_first, cloth / 4);
    EXPECT_GT(as_second, cloth / 4);
}

std::vector<std::vector<double>> albedo_table(const std::string& out)
{
    std::vector<std::vector<double>> rows;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::vector<double> row(4);
        if (line.empty() || line[0] == '#' || !(fields >> row[0] >> row[1] >> row[2] >> row[3]))
            continue;
        rows.push_back(row);
    }
    return rows;
}

TEST(Albedo, PlainDiffuseReflectsItsColourAtEveryAngle)
{
    const std::string plot = test_folder() + "/albedo.png";
    const ProgramRun run = run_preview({"--albedo", "--preset", "matte", "--diffuse-color", "0.6,0.3,0.1", "-o", plot});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const auto rows = albedo_table(run.out);
    ASSERT_EQ(rows.size(), 19u);
    EXPECT_EQ(rows.front()[0], 0.0);
    EXPECT_EQ(rows.back()[0], 90.0);
    for (const auto& row : rows) {
        EXPECT_NEAR(row[1], 0.6, 0.006) << "at " << row[0] << " degrees";
        EXPECT_NEAR(row[2], 0.3, 0.003) << "at " << row[0] << " degrees";
        EXPECT_NEAR(row[3], 0.1, 0.001) << "at " << row[0] << " degrees";
    }
    EXPECT_EQ(run.err.find("warning"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(plot));
}

TEST(Albedo, WarnsWhereTheSheenPushesItAboveOne)
{
    const ProgramRun run = run_preview({"--albedo", "--diffuse-color", "0.8", "--sheen-color", "1", "--retro-weight",
                                        "1", "-o", test_folder() + "/albedo.exr"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.err.find("warning: the albedo exceeds 1"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("# above 1"), std::string::npos);
    bool above = false;
    for (const auto& row : albedo_table(run.out))
        above = above || row[1] > 1.0;
    EXPECT_TRUE(above);
}

TEST(Output, PngPathOnStdoutSummaryOnStderrNothingElseLeft)
{
    const std::string folder = test_folder();
    const ProgramRun run = run_preview(kSmall + Args{"-o", folder + "/image.png"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, folder + "/image.png\n");
    EXPECT_NE(run.err.find("shading calls/s"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("light samples/s"), std::string::npos) << run.err;
    // An 8-bit RGB PNG of the asked size, and no temporary file beside it.
    std::ifstream png(folder + "/image.png", std::ios::binary);
    unsigned char header[26] = {};
    png.read(reinterpret_cast<char*>(header), sizeof header);
    EXPECT_EQ(std::memcmp(header, "\x89PNG\r\n\x1a\n", 8), 0);
    EXPECT_EQ((header[16] << 24 | header[17] << 16 | header[18] << 8 | header[19]), 64); // width
    EXPECT_EQ((header[20] << 24 | header[21] << 16 | header[22] << 8 | header[23]), 64); // height
    EXPECT_EQ(header[24], 8); // bits per channel
    EXPECT_EQ(header[25], 2); // RGB
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

TEST(Output, SweepSheetHasOneLabelledSwatchPerValue)
{
    const preview::Image one = render({"--sweep", "retro_spread=0.1:0.9:4", "--size", "30", "--spp", "1"}, "one");
    const preview::Image grid = render({"--sweep", "retro_spread=0.1:0.9:4", "--sweep", "light_mode=0:2:3",
                                        "--size", "30", "--spp", "1"}, "grid");
    // Four swatches across; the grid adds three rows, each with a second label line.
    EXPECT_EQ(one.width, grid.width);
    EXPECT_EQ(one.width, 4 * 36 + 6);
    EXPECT_GT(grid.height, 3 * one.height - 2 * 6);
    // Each swatch's label band, below its swatch, holds text brighter than the sheet.
    for (int swatch = 0; swatch < 4; ++swatch) {
        int lit = 0;
        for (int y = 6 + 30; y < one.height; ++y)
            for (int x = 6 + swatch * 36; x < 6 + swatch * 36 + 30; ++x)
                lit += one.at(x, y)[0] > 0.3f ? 1 : 0;
        EXPECT_GT(lit, 10) << "swatch " << swatch;
    }
}

TEST(Albedo, StandardOutputIsTheTableAlone)
{
    const std::string plot = test_folder() + "/albedo.png";
    const ProgramRun run = run_preview({"--albedo", "-o", plot});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // Every line a comment of the table or a row of four numbers: `> table.txt` gives a table.
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        double angle = 0.0, red = 0.0, green = 0.0, blue = 0.0;
        std::string rest; // nothing after the numbers but a comment
        const bool row =
            static_cast<bool>(fields >> angle >> red >> green >> blue) && !(fields >> rest && rest[0] != '#');
        EXPECT_TRUE(line.rfind('#', 0) == 0 || row) << line;
    }
    EXPECT_NE(run.out.find("# plot: " + plot + "\n"), std::string::npos) << run.out;
}

TEST(Summaries, CountOneOfEachInTheSingular)
{
    const ProgramRun run = run_preview({"--size", "64", "--spp", "1", "--threads", "1", "-o",
                                        test_folder() + "/image.png"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.err.find("64x64, 1 sample per pixel, 1 thread: "), std::string::npos) << run.err;
}

// Four tiles keep at most four threads at work, however many are asked for.
TEST(Summaries, NeverMoreThreadsThanTiles)
{
    const ProgramRun run = run_preview({"--size", "64", "--spp", "2", "--threads", "1000", "-o",
                                        test_folder() + "/image.png"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::size_t at = run.err.find(" per pixel, ");
    ASSERT_NE(at, std::string::npos) << run.err;
    const int threads = std::stoi(run.err.substr(at + 12));
    EXPECT_GE(threads, 1) << run.err;
    EXPECT_LE(threads, 4) << run.err;
}

TEST(Warnings, ExposureAndViewLeaveAnExrAsRendered)
{
    const ProgramRun run = run_preview({"--size", "24", "--spp", "1", "-q", "--exposure", "2", "--view", "standard",
                                        "-o", test_folder() + "/image.exr"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    for (const char* flag : {"--exposure", "--view"})
        EXPECT_NE(run.err.find(std::string("napsheen-preview: warning: ") + flag +
                               " has no effect: an EXR keeps the rendered light as it is"),
                  std::string::npos)
            << run.err;
}

struct Warning {
    const char* name;
    Args args;
    const char* says; // after "napsheen-preview: warning: "; empty: no warning at all
};

void PrintTo(const Warning& c, std::ostream* out) { *out << c.name; }

class Warnings : public ::testing::TestWithParam<Warning> {};

TEST_P(Warnings, OnStandardErrorAndTheRunGoesOn)
{
    const std::string image = test_folder() + "/image.png";
    const ProgramRun run = run_preview(Args{"--size", "40", "--spp", "1", "-q"} + GetParam().args + Args{"-o", image});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(image));
    const std::string says = GetParam().says;
    if (says.empty())
        EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;
    else
        EXPECT_NE(run.err.find("napsheen-preview: warning: " + says), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Preview, Warnings,
    ::testing::Values(
        // Flags without effect.
        Warning{"albedo_without_the_scene", {"--albedo", "--size", "256"},
                "--size has no effect: --albedo measures the material under a white environment"},
        Warning{"link_without_inclusive_lists", {"--link", "rim"}, "--link has no effect: "},
        Warning{"light_placed_but_off", {"--key", "off", "--key-angle", "10"},
                "--key-angle has no effect: the key light is off"},
        Warning{"area_samples_without_area_lights",
                {"--key", "point", "--rim", "distant", "--fill", "off", "--area-samples", "8"},
                "--area-samples has no effect: no light is an area light"},
        Warning{"area_samples_with_the_fill_an_area_light", {"--key", "point", "--rim", "distant", "--area-samples", "8"},
                ""},
        Warning{"environment_samples_without_the_environment", {"--sky", "0", "--environment-samples", "8"},
                "--environment-samples has no effect: --sky 0 turns the environment off"},
        Warning{"font_without_labels", {"--font", "/nonexistent.ttf"}, "--font has no effect: "},
        Warning{"up_axis_without_a_model", {"--mesh-up", "z"},
                "--mesh-up has no effect: they apply to a model given with --mesh"},
        Warning{"strength_without_a_normal_map", {"--normal-strength", "2"},
                "--normal-strength has no effect: it applies to a normal map given with --normal-map"},
        Warning{"tiling_without_a_texture", {"--texture-tiling", "4"},
                "--texture-tiling has no effect: it repeats the textures and the normal map, and none is given"},
        Warning{"rotation_without_the_environment", {"--sky", "0", "--environment-rotation", "30"},
                "--environment-rotation has no effect: --sky 0 turns the environment off"},
        Warning{"exposure_of_the_albedo_plot", {"--albedo", "--exposure", "1"},
                "--exposure has no effect: the albedo plot is a chart"},
        Warning{"field_that_is_swept", {"--retro-spread", "0.3", "--sweep", "retro_spread=0.1:0.9:2"},
                "--retro-spread has no effect: --sweep sets retro_spread in every swatch"},
        // Likely mistakes.
        Warning{"colour_in_bytes", {"--diffuse-color", "255,128,0"},
                "--diffuse-color 255,128,0 looks like 0-255 values; colours are linear, 1 is full: 1,0.502,0"},
        Warning{"light_colour_in_bytes", {"--key-color", "255,240,220"}, "--key-color 255,240,220 looks like 0-255"},
        Warning{"colour_in_bytes_swept", {"--sweep", "sheen_color=0:255:2", "--size", "80"},
                "--sweep 255,255,255 looks"},
        Warning{"negative_retro_spread", {"--retro-spread", "-0.3"}, "--retro-spread -0.3 is negative"},
        Warning{"negative_retro_spread_swept", {"--sweep", "retro_spread=-0.2:0.5:2"}, "--sweep -0.2 is negative"},
        Warning{"negative_retro_spread_connected", {"--connect", "retro_spread=checker:-1"},
                "--connect -1 is negative"},
        Warning{"weight_below_its_declared_minimum", {"--retro-weight", "-0.5"},
                "--retro-weight -0.5 is below the declared minimum 0, which the page and material editors keep to"},
        Warning{"mode_above_its_declared_maximum", {"--light-mode", "3"}, "--light-mode 3 is above the declared maximum 2"},
        Warning{"exponent_swept_below_its_minimum", {"--sweep", "horizon_exponent=-1:2:2", "--size", "80"},
                "--sweep -1 is below the declared minimum 0"},
        // What needs no warning.
        Warning{"plain", {}, ""},
        Warning{"exposure_and_view_of_a_png", {"--exposure", "-2", "--view", "clipping"}, ""},
        Warning{"links_with_inclusive_lists", {"--light-mode", "1", "--link", "rim"}, ""},
        Warning{"links_with_light_mode_swept", {"--link", "rim", "--sweep", "light_mode=0:1:2", "--size", "60"}, ""},
        Warning{"bright_colour", {"--sheen-color", "1.8,0.5,0.5", "--diffuse-color", "1"}, ""},
        Warning{"zero_retro_spread", {"--retro-spread", "0"}, ""},
        Warning{"narrow_retro_spread", {"--retro-spread", "0.005"}, ""}),
    [](const auto& row) { return std::string(row.param.name); });

int64_t nan_pixels(const preview::Image& image)
{
    int64_t count = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            count += std::isnan(image.at(x, y)[0]) || std::isnan(image.at(x, y)[1]) || std::isnan(image.at(x, y)[2]);
    return count;
}

TEST(Warnings, CountTheNanPixels)
{
    // A negative spread raises a zero cosine to a negative power: infinity, times a zero weight.
    const std::string path = test_folder() + "/image.exr";
    const ProgramRun run = run_preview({"--size", "48", "--spp", "2", "-q", "--retro-spread", "-0.5",
                                        "--retro-weight", "0", "-o", path});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const int64_t count = nan_pixels(preview::read_exr(path));
    ASSERT_GT(count, 0) << "the material gives no NaN here";
    EXPECT_NE(run.err.find("warning: " + std::to_string(count) + " of 2304 pixels are NaN"), std::string::npos)
        << run.err;
}

// The swatches' values as the sheet's own text records them.
std::string swatches_of(const Args& sweep)
{
    const std::string path = test_folder() + "/sheet.exr";
    const ProgramRun run = run_preview(sweep + Args{"--size", "60", "--spp", "1", "-q", "-o", path});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return run.exit_code == 0 ? text_named(preview::read_exr_text(path), "napSheen.swatches") : "";
}

TEST(Sweeps, IntegersStepExactlyToTheirEnds)
{
    EXPECT_EQ(swatches_of({"--sweep", "light_mode=2147483000:2147483647:2"}),
              "1 1: light_mode 2147483000\n2 1: light_mode 2147483647\n");
    EXPECT_EQ(swatches_of({"--sweep", "light_mode=-2147483648:2147483647:3"}),
              "1 1: light_mode -2147483648\n2 1: light_mode 0\n3 1: light_mode 2147483647\n");
    EXPECT_EQ(swatches_of({"--sweep", "light_mode=0:10:4"}),
              "1 1: light_mode 0\n2 1: light_mode 3\n3 1: light_mode 7\n4 1: light_mode 10\n");
}

TEST(Sweeps, ScalarsAndColoursEndOnTheirValues)
{
    EXPECT_EQ(swatches_of({"--sweep", "retro_spread=0.1:0.9:2", "--sweep", "diffuse_color=0.3,0.2,0.1:0.7,0.6,0.9:2"}),
              "1 1: retro_spread 0.1, diffuse_color 0.3,0.2,0.1,1\n"
              "2 1: retro_spread 0.9, diffuse_color 0.3,0.2,0.1,1\n"
              "1 2: retro_spread 0.1, diffuse_color 0.7,0.6,0.9,1\n"
              "2 2: retro_spread 0.9, diffuse_color 0.7,0.6,0.9,1\n");
}

struct Sheet {
    const char* name;
    Args sweeps;
    int swatch; // pixels square
};

void PrintTo(const Sheet& c, std::ostream* out) { *out << c.name; }

class SheetLabels : public ::testing::TestWithParam<Sheet> {};

// Between swatches, below the heading, the sheet is bare: no label runs into its neighbour.
TEST_P(SheetLabels, StayWithinTheirSwatches)
{
    const Sheet& c = GetParam();
    const preview::Image sheet =
        render(c.sweeps + Args{"--size", std::to_string(c.swatch), "--spp", "1"}, "sheet");
    ASSERT_FALSE(sheet.pixels.empty());
    constexpr int kGap = 6;
    const int cell = c.swatch + kGap;
    const int columns = (sheet.width - kGap) / cell;
    ASSERT_EQ(columns * cell + kGap, sheet.width);
    // The sheet's own background, and the first swatch's top: the first row
    // across which every pixel is rendered (a heading's text leaves gaps).
    const auto background = [](const float* p) { return p[0] == 0.015f && p[1] == 0.015f && p[2] == 0.018f; };
    const auto rendered = [&](int y) {
        for (int x = kGap; x < kGap + c.swatch; ++x)
            if (background(sheet.at(x, y)))
                return false;
        return true;
    };
    int top = 0;
    while (top < sheet.height && !rendered(top))
        ++top;
    ASSERT_LT(top, sheet.height);
    int labelled = 0;
    for (int column = 0; column < columns; ++column)
        for (int x = kGap + column * cell + c.swatch; x < kGap + (column + 1) * cell; ++x)
            for (int y = top; y < sheet.height; ++y) {
                EXPECT_TRUE(background(sheet.at(x, y))) << "text at " << x << "," << y << " between swatches";
                if (HasFailure())
                    return;
            }
    // And the labels are there, under each swatch.
    for (int column = 0; column < columns; ++column)
        for (int x = kGap + column * cell; x < kGap + column * cell + c.swatch; ++x)
            for (int y = top + c.swatch; y < top + c.swatch + 10 && y < sheet.height; ++y)
                labelled += sheet.at(x, y)[0] > 0.3f ? 1 : 0;
    EXPECT_GT(labelled, 10 * columns);
}

INSTANTIATE_TEST_SUITE_P(
    Output, SheetLabels,
    ::testing::Values(Sheet{"names_fit", {"--sweep", "retro_spread=0.1:0.9:3"}, 120},
                      Sheet{"small_integers", {"--sweep", "light_mode=0:2:3"}, 32},
                      Sheet{"small_scalars", {"--sweep", "retro_spread=0.1:0.9:4"}, 30},
                      Sheet{"colours", {"--sweep", "sheen_color=0,0,0:1,1,1:3"}, 60},
                      Sheet{"grid", {"--sweep", "retro_weight=0:1:3", "--sweep", "horizon_exponent=1:8:2"}, 40}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace preview_test
