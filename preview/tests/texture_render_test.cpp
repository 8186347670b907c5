// Textures and normal maps as the whole program renders them: the library
// sees a texture's colour through the connection as it sees a value, a flat
// normal map changes nothing, a weave's does; bad files are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "preview_runs.h"
#include "weave_texture.h"

namespace preview_test {
namespace {

namespace fs = std::filesystem;

const Args kSmall = {"--size", "48", "--spp", "2", "--quiet"};

// An image of one colour, as an EXR of 32-bit floats: its texels are the
// colour's very bits.
std::string flat_exr(const std::string& folder, const std::string& name, preview::Rgb colour, int side = 4)
{
    preview::Image image(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.set(x, y, colour);
    std::string path = folder + "/" + name;
    preview::write_image(path, image);
    return path;
}

// Mean of |a - b| over r, g and b of the pixels the cloth fully covers in both.
double cloth_difference(const preview::Image& a, const preview::Image& b)
{
    double sum = 0.0;
    std::size_t pixels = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.at(x, y)[3] == 1.0f && b.at(x, y)[3] == 1.0f) {
                for (int c = 0; c < 3; ++c)
                    sum += std::fabs(static_cast<double>(a.at(x, y)[c]) - static_cast<double>(b.at(x, y)[c]));
                ++pixels;
            }
    return pixels == 0 ? 0.0 : sum / (3.0 * static_cast<double>(pixels));
}

// A texture of one colour connected to a field renders the image of that
// colour given as the field's value, bit for bit: the host hands the library
// the texel's bits, as they would be read from the record, and the blend
// between equal texels leaves them as they are. (The texel's alpha is 1, as
// the presets' colours have it.)
TEST(Textures, AFlatTextureRendersAsItsColourGivenAsAValue)
{
    const std::string folder = test_folder();
    struct Row {
        const char* field = nullptr;
        const char* texture_flag = nullptr;
        preview::Rgb colour;
        const char* value = nullptr;
    } const rows[] = {
        {"--diffuse-color", "--diffuse-texture", {0.3f, 0.05f, 0.6f}, "0.3,0.05,0.6"},
        {"--sheen-color", "--sheen-texture", {0.9f, 0.7f, 0.2f}, "0.9,0.7,0.2"},
    };
    for (const Row& row : rows) {
        const std::string texture = flat_exr(folder, std::string(row.texture_flag + 2) + ".exr", row.colour);
        const preview::Image value = render(kSmall + Args{row.field, row.value}, std::string(row.field + 2));
        const preview::Image textured = render(kSmall + Args{row.texture_flag, texture, "--texture-tiling", "3"},
                                               std::string(row.texture_flag + 2));
        EXPECT_TRUE(same_bits(value, textured)) << row.texture_flag;
        // And the colour shows: the image is not that of the preset's own colour.
        EXPECT_FALSE(same_bits(value, render(kSmall, "preset"))) << row.field;
    }
}

// The weave's two colours reach the cloth: with the texture on it, the
// cloth's pixels take both the warp's and the weft's colour, where a plain
// colour gives one; and repeating it more often changes the image.
TEST(Textures, AWeaveTextureShowsOnTheClothAndRepeatsAsTiled)
{
    const std::string folder = test_folder();
    write_weave(folder + "/weave.png", folder + "/weave-normals.exr");
    const preview::Image once = render(kSmall + Args{"--diffuse-texture", folder + "/weave.png"}, "once");
    const preview::Image tiled =
        render(kSmall + Args{"--diffuse-texture", folder + "/weave.png", "--texture-tiling", "9"}, "tiled");
    EXPECT_GT(cloth_difference(once, tiled), 0.002);
    // A flat texture of the weave's mean colour is a long way from either.
    const preview::Image flat = render(kSmall + Args{"--diffuse-texture", flat_exr(folder, "flat.exr", {0.2f, 0.025f, 0.03f}),
                                                     "--texture-tiling", "9"},
                                       "flat");
    EXPECT_GT(cloth_difference(flat, tiled), 0.002);
}

// Features off by default: tiling with no texture changes nothing; a flat
// normal map (no tilt anywhere) changes nothing; the weave's normal map
// changes the cloth, and more at strength 2 than at 1.
TEST(NormalMaps, BendTheClothOnlyWhereTheyTilt)
{
    const std::string folder = test_folder();
    write_weave(folder + "/weave.png", folder + "/weave-normals.exr");
    const preview::Image plain = render(kSmall, "plain");
    EXPECT_TRUE(same_bits(plain, render(kSmall + Args{"--texture-tiling", "5"}, "tiling-alone")));
    EXPECT_TRUE(same_bits(
        plain, render(kSmall + Args{"--normal-map", flat_exr(folder, "flat-normals.exr", {0.5f, 0.5f, 1.0f})}, "flat")));
    const Args weave = kSmall + Args{"--normal-map", folder + "/weave-normals.exr", "--texture-tiling", "6"};
    const preview::Image bent = render(weave, "bent");
    const preview::Image bent_twice = render(weave + Args{"--normal-strength", "2"}, "bent-twice");
    const double once = cloth_difference(plain, bent), twice = cloth_difference(plain, bent_twice);
    EXPECT_GT(once, 0.002);
    EXPECT_GT(twice, 1.3 * once);
    EXPECT_TRUE(same_bits(plain, render(weave + Args{"--normal-strength", "0"}, "strength-zero")));
}

// The files the cases refer to, made in the test's folder.
void make_inputs(const std::string& folder)
{
    std::ofstream(folder + "/empty.png").close();
    std::ofstream(folder + "/words.png") << "a letter, not an image\n";
    preview::write_image(folder + "/whole.png", preview::Image(64, 64));
    fs::copy_file(folder + "/whole.png", folder + "/cut.png");
    fs::resize_file(folder + "/cut.png", fs::file_size(folder + "/whole.png") / 2);
    preview::write_image(folder + "/wide.png", preview::Image(4097, 1));
    preview::write_image(folder + "/tall.exr", preview::Image(1, 5000));
    preview::Image not_a_number(2, 2);
    not_a_number.at(1, 1)[0] = std::nanf("");
    preview::write_image(folder + "/nan.exr", not_a_number);
    // Larger than any texture read, at no cost on disk.
    std::ofstream(folder + "/huge.png").close();
    fs::resize_file(folder + "/huge.png", 300ull << 20);
}

struct BadTexture {
    const char* name;
    Args args;         // "@" stands for the test's folder
    const char* names; // what the message must name
};

void PrintTo(const BadTexture& c, std::ostream* out) { *out << c.name; }

class BadTextureInputs : public ::testing::TestWithParam<BadTexture> {};

TEST_P(BadTextureInputs, OneLineExitTwoNoOutput)
{
    const std::string folder = test_folder();
    make_inputs(folder);
    expect_refused(GetParam().args, GetParam().names, folder);
    fs::remove(folder + "/huge.png");
}

INSTANTIATE_TEST_SUITE_P(
    Textures, BadTextureInputs,
    ::testing::Values(
        BadTexture{"missing", {"--diffuse-texture", "@/nowhere.png"}, "--diffuse-texture: @/nowhere.png does not exist"},
        BadTexture{"a_folder", {"--sheen-texture", "@"}, "--sheen-texture: @ is not a file"},
        BadTexture{"empty", {"--diffuse-texture", "@/empty.png"}, "empty.png is empty"},
        BadTexture{"empty_path", {"--diffuse-texture", ""}, "--diffuse-texture: the path is empty"},
        BadTexture{"not_an_image", {"--diffuse-texture", "@/words.png"}, "words.png is neither a PNG nor an OpenEXR"},
        BadTexture{"cut_short", {"--sheen-texture", "@/cut.png"}, "cut.png is not a PNG file libpng can read"},
        BadTexture{"too_wide", {"--diffuse-texture", "@/wide.png"}, "wide.png is too large (4097x1; at most 4096x4096)"},
        BadTexture{"too_tall", {"--diffuse-texture", "@/tall.exr"}, "tall.exr is too large (1x5000; at most 4096x4096)"},
        BadTexture{"too_large_a_file", {"--diffuse-texture", "@/huge.png"}, "huge.png is too large (300 MiB; at most 256"},
        BadTexture{"not_a_number", {"--sheen-texture", "@/nan.exr"}, "nan.exr has 1 texel that is not a finite number"},
        BadTexture{"normal_map_missing", {"--normal-map", "@/nowhere.exr"}, "--normal-map: @/nowhere.exr does not exist"},
        BadTexture{"normal_map_not_an_image", {"--normal-map", "@/words.png"}, "--normal-map: @/words.png is neither"},
        BadTexture{"tiling_zero", {"--texture-tiling", "0"}, "--texture-tiling: 0 is out of range"},
        BadTexture{"strength_beyond_its_range", {"--normal-strength", "5"}, "--normal-strength: 5 is out of range"},
        BadTexture{"connected_twice", {"--diffuse-texture", "@/whole.png", "--connect", "diffuse_color=checker"},
                   "--connect: diffuse_color is connected twice (a texture is connected to it)"}),
    [](const auto& row) { return std::string(row.param.name); });

// The runs that take no output file: a scene file's instance cannot hold a
// texture, and the page's server reads its files before it listens.
TEST(Textures, RefusedWhereNoImageIsWritten)
{
    const std::string folder = test_folder();
    make_inputs(folder);
    const BadTexture rows[] = {
        {"printed as an instance", {"--diffuse-texture", "@/whole.png", "--print-mi"},
         "napsheen-preview: --print-mi: diffuse_color is connected to the preview's texture @/whole.png"},
        {"served, missing", {"--serve", "--port", "0", "--sheen-texture", "@/nowhere.png"},
         "napsheen-preview: --sheen-texture: @/nowhere.png does not exist"},
        {"served, a normal map cut short", {"--serve", "--port", "0", "--normal-map", "@/cut.png"},
         "napsheen-preview: --normal-map: @/cut.png is not a PNG file"},
    };
    for (const BadTexture& row : rows) {
        Args args;
        for (const std::string& arg : row.args)
            args.push_back(expand(arg, folder));
        const ProgramRun run = run_preview(args);
        EXPECT_EQ(run.exit_code, 2) << row.name << ": " << run.err;
        EXPECT_EQ(run.err.rfind(expand(row.names, folder), 0), 0u) << row.name << ": " << run.err;
        EXPECT_EQ(run.out, "") << row.name;
    }
    fs::remove(folder + "/huge.png");
}

// A model without texture coordinates on every face corner gives the textures
// and the normal map nothing to follow: a warning names each of them, and a
// model with them, or a built-in shape, has none.
TEST(Textures, OnAModelWithoutCoordinatesAreWarnedOf)
{
    const std::string folder = test_folder();
    const std::string texture = flat_exr(folder, "texture.exr", {0.3f, 0.05f, 0.6f});
    const std::string normals = flat_exr(folder, "normals.exr", {0.6f, 0.5f, 0.9f});
    // A square of two triangles, with coordinates on every corner, or on one triangle's alone.
    const std::string square = "v -1 0 -1\nv 1 0 -1\nv 1 0 1\nv -1 0 1\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n";
    const std::string mapped = folder + "/mapped.obj", partly = folder + "/partly.obj";
    std::ofstream(mapped) << square << "f 1/1 4/4 3/3\nf 1/1 3/3 2/2\n";
    std::ofstream(partly) << square << "f 1/1 4/4 3/3\nf 1 3 2\n";
    const std::string torus = std::string(NAPSHEEN_TEST_MESHES) + "/torus.obj";
    const std::string why = ": the model given with --mesh does not have texture coordinates (vt) on every face corner";
    const std::string one_texel = " reads a single texel for the whole model" + why;
    const std::string no_effect = " has no effect" + why;
    const Args all = {"--diffuse-texture", texture, "--sheen-texture", texture, "--normal-map", normals};
    const struct {
        const char* name;
        Args args;
        std::vector<std::string> says; // after "napsheen-preview: warning: "
    } cases[] = {
        {"diffuse texture", {"--mesh", torus, "--diffuse-texture", texture}, {"--diffuse-texture" + one_texel}},
        {"sheen texture", {"--mesh", torus, "--sheen-texture", texture}, {"--sheen-texture" + one_texel}},
        {"normal map", {"--mesh", torus, "--normal-map", normals}, {"--normal-map" + no_effect}},
        {"all three", Args{"--mesh", torus} + all,
         {"--diffuse-texture" + one_texel, "--sheen-texture" + one_texel, "--normal-map" + no_effect}},
        {"coordinates on some corners", Args{"--mesh", partly, "--normal-map", normals}, {"--normal-map" + no_effect}},
        {"swept", {"--mesh", torus, "--diffuse-texture", texture, "--sweep", "retro_weight=0:1:2", "--size", "64"},
         {"--diffuse-texture" + one_texel}},
        {"coordinates on every corner", Args{"--mesh", mapped} + all, {}},
        {"the cloth", all, {}},
        {"the sphere", Args{"--shape", "sphere"} + all, {}},
        {"the cushion", Args{"--shape", "cushion"} + all, {}},
        {"nothing to follow them", {"--mesh", torus}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string image = folder + "/image.png";
        const ProgramRun run = run_preview(Args{"--size", "32", "--spp", "1", "-q"} + c.args + Args{"-o", image});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        std::string expected;
        for (const std::string& line : c.says)
            expected += "napsheen-preview: warning: " + line + "\n";
        EXPECT_EQ(run.err, expected);
    }
}

} // namespace
} // namespace preview_test
