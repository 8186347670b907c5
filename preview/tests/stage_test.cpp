// What the stage must show: both sheen lobes in the default image, the
// environment as a light, the shapes and models, the camera, the gallery,
// and the same bits whatever the number of threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "preview_runs.h"
#include "test_environment.h"

namespace preview_test {
namespace {

const Args kLobeImage = {"--size", "128", "--spp", "4", "--threads", "2"};

// How much the silhouette band loses without the horizon lobe, and the
// key-lit region without the retro lobe, as fractions of their brightness in
// the default image; and how much brighter velvet's rim is than its middle.
// Measured 2026-12-13 with the deep red default (a darker body, a lighter
// horizon sheen, a faint tight retro glow); the bounds keep the margins they
// had for the coral default before it, in parentheses: 0.68, 0.39 and 4.87
// against 0.5, 0.2 and 3.0.
constexpr double kHorizonShare = 0.55;       // measured 0.76 (0.68)
constexpr double kRetroShare = 0.115;        // measured 0.23 (0.39)
constexpr double kVelvetRimOverMiddle = 3.0; // measured 4.87
// How much the retro glow raises the cloth, retro_weight 1 against 0, as a
// fraction of its level without it: the whole cloth, and the half the key
// light reaches least. Measured 2026-12-13 as above; in parentheses the
// figures for the looks before, whose bounds were 1.0, 0.75, 0.25 and 0.2.
constexpr double kDefaultGlow = 1.6;         // measured 1.95 (1.20)
constexpr double kDefaultGlowInShade = 1.13; // measured 1.35 (0.89)
constexpr double kSatinGlow = 0.31;          // measured 0.41 (0.32)
constexpr double kSatinGlowInShade = 0.24;   // measured 0.32 (0.26)
// And satin's own glow, its retro_weight (0.6) against 0, with the margin of
// the glows above (the satin before, whose weight was 1: 0.32 as above).
constexpr double kSatinOwnGlow = 0.19; // measured 0.24
// The share of a preset's cloth that the standard view would clip under the
// default rig. Measured 2026-12-13: default 0.020 (0.058 before), velvet
// 0.049, satin 0 (0.012 before: its plaster-like highlight), felt, denim and
// matte 0.
constexpr double kRimPastWhite = 0.07;
constexpr double kBodyPastWhite = 0.001;
constexpr int kBand = 3;   // pixels from the background: the silhouette band
constexpr int kMiddle = 12; // and from here on: the cloth's middle

TEST(Lobes, HorizonSheenLightsTheSilhouetteOfTheDefaultImage)
{
    const preview::Image with = render(kLobeImage, "default");
    const preview::Image without = render(kLobeImage + Args{"--sheen-color", "0"}, "no-sheen");
    const std::vector<int> distance = distance_to_background(with);
    const double band = mean_at_distance(with, distance, 1, kBand);
    const double band_without = mean_at_distance(without, distance, 1, kBand);
    RecordProperty("band", std::to_string(band));
    RecordProperty("band_without", std::to_string(band_without));
    EXPECT_GT(band, 0.05);
    EXPECT_LT(band_without, (1.0 - kHorizonShare) * band) << band_without << " against " << band;
}

// The cloth as the key light alone lights it, as plain white: how directly
// the key falls on each pixel. The mask holds the covered pixels whose level
// is at or above the given quantile of the cloth's levels (`above`), or
// below it.
std::vector<bool> by_key_light(double quantile, bool above)
{
    const preview::Image key_lit = render(kLobeImage + Args{"--lights", "key", "--preset", "matte", "--diffuse-color",
                                                            "1", "--ambient-color", "0", "--gather-samples", "1"},
                                          "key-lit");
    std::vector<float> levels;
    for (std::size_t i = 0; i < key_lit.pixels.size() / 4; ++i)
        if (key_lit.pixels[4 * i + 3] == 1.0f)
            levels.push_back(key_lit.pixels[4 * i]);
    if (levels.empty())
        return {};
    const auto nth = static_cast<std::ptrdiff_t>(static_cast<double>(levels.size()) * quantile);
    std::nth_element(levels.begin(), levels.begin() + nth, levels.end());
    const float threshold = levels[static_cast<std::size_t>(nth)];
    std::vector<bool> mask(key_lit.pixels.size() / 4);
    for (std::size_t i = 0; i < mask.size(); ++i)
        mask[i] = key_lit.pixels[4 * i + 3] == 1.0f && (key_lit.pixels[4 * i] >= threshold) == above;
    return mask;
}

TEST(Lobes, RetroSheenChangesWhereTheKeyLightFacesTheCloth)
{
    // Where the key light falls most directly: the brightest quarter of the cloth.
    const std::vector<bool> facing = by_key_light(0.75, true);
    ASSERT_FALSE(facing.empty());
    const double with = masked_mean(render(kLobeImage, "default"), facing);
    const double without = masked_mean(render(kLobeImage + Args{"--retro-weight", "0"}, "no-retro"), facing);
    RecordProperty("facing", std::to_string(with));
    RecordProperty("facing_without", std::to_string(without));
    EXPECT_LT(without, (1.0 - kRetroShare) * with) << without << " against " << with;
}

struct Glow {
    const char* preset;
    double whole;  // the least rise of the whole cloth, as a fraction of its level without the lobe
    double shaded; // and of the half the key light reaches least
};

void PrintTo(const Glow& c, std::ostream* out) { *out << c.preset; }

class RetroGlow : public ::testing::TestWithParam<Glow> {};

// The retro lobe ignores the normal and follows the angle between light and
// view alone: the fill beside the camera makes it glow evenly over every fold
// it reaches, the half of the cloth the key leaves in shade too. The ends of
// a retro_weight sweep, 1 against 0, on the default stage.
TEST_P(RetroGlow, ShowsAcrossTheClothUnderTheDefaultRig)
{
    const Glow& c = GetParam();
    const Args look = kLobeImage + Args{"--preset", c.preset};
    const preview::Image with = render(look + Args{"--retro-weight", "1"}, std::string(c.preset) + "-glow");
    const preview::Image without = render(look + Args{"--retro-weight", "0"}, std::string(c.preset) + "-no-glow");
    const std::vector<bool> shaded = by_key_light(0.5, false);
    ASSERT_FALSE(shaded.empty());
    const double whole = cloth_mean(with) / cloth_mean(without) - 1.0;
    const double in_shade = masked_mean(with, shaded) / masked_mean(without, shaded) - 1.0;
    RecordProperty("whole_rise", std::to_string(whole));
    RecordProperty("shaded_rise", std::to_string(in_shade));
    EXPECT_GT(whole, c.whole);
    EXPECT_GT(in_shade, c.shaded);
}

INSTANTIATE_TEST_SUITE_P(Presets, RetroGlow,
                         ::testing::Values(Glow{"default", kDefaultGlow, kDefaultGlowInShade},
                                           Glow{"satin", kSatinGlow, kSatinGlowInShade}),
                         [](const auto& row) { return std::string(row.param.preset); });

// A preset that shows the glow at its own retro_weight: satin's lifts its
// cloth as a whole, against the same look without the lobe.
TEST(Lobes, SatinGlowsAtItsOwnRetroWeight)
{
    const Args satin = kLobeImage + Args{"--preset", "satin"};
    const double rise = cloth_mean(render(satin, "satin")) /
                            cloth_mean(render(satin + Args{"--retro-weight", "0"}, "satin-no-glow")) -
                        1.0;
    RecordProperty("rise", std::to_string(rise));
    EXPECT_GT(rise, kSatinOwnGlow);
}

struct Highlight {
    const char* preset;
    double most; // the largest share of the covered pixels with a channel at or above 1
};

void PrintTo(const Highlight& c, std::ostream* out) { *out << c.preset; }

class PresetHighlight : public ::testing::TestWithParam<Highlight> {};

// What the standard view would clip under the default rig and exposure (the
// default view rolls it off): for the looks with a bright rim, only the thin
// line of silhouette where the rim light grazes the horizon sheen; for the
// others, satin above all, next to nothing.
TEST_P(PresetHighlight, StaysBelowWhiteUnderTheDefaultRig)
{
    const Highlight& c = GetParam();
    const preview::Image image = render(kLobeImage + Args{"--preset", c.preset}, c.preset);
    int covered = 0, past_white = 0;
    for (std::size_t i = 0; i < image.pixels.size() / 4; ++i) {
        if (image.pixels[4 * i + 3] != 1.0f)
            continue;
        ++covered;
        const float* p = &image.pixels[4 * i];
        past_white += std::max({p[0], p[1], p[2]}) >= 1.0f ? 1 : 0;
    }
    ASSERT_GT(covered, 0);
    const double share = static_cast<double>(past_white) / covered;
    RecordProperty("share_past_white", std::to_string(share));
    EXPECT_LE(share, c.most);
}

INSTANTIATE_TEST_SUITE_P(Presets, PresetHighlight,
                         ::testing::Values(Highlight{"default", kRimPastWhite}, Highlight{"velvet", kRimPastWhite},
                                           Highlight{"satin", kBodyPastWhite}, Highlight{"felt", kBodyPastWhite},
                                           Highlight{"denim", kBodyPastWhite}, Highlight{"matte", kBodyPastWhite}),
                         [](const auto& row) { return std::string(row.param.preset); });

TEST(Lobes, VelvetRimIsBrighterThanItsMiddle)
{
    const preview::Image velvet = render(kLobeImage + Args{"--preset", "velvet"}, "velvet");
    const std::vector<int> distance = distance_to_background(velvet);
    const double rim = mean_at_distance(velvet, distance, 1, kBand);
    const double middle = mean_at_distance(velvet, distance, kMiddle, 1 << 20);
    RecordProperty("rim", std::to_string(rim));
    RecordProperty("middle", std::to_string(middle));
    EXPECT_GT(middle, 0.0);
    EXPECT_GT(rim, kVelvetRimOverMiddle * middle) << rim << " against " << middle;
}

// An environment file of the test's own, made by code.
std::string environment_file(const std::string& name, const preview::Image& environment)
{
    std::string path = test_folder() + "/" + name + ".exr";
    write_environment(path, environment);
    return path;
}

const Args kSphereUnderTheEnvironment = {"--shape", "sphere", "--backdrop", "none", "--lights", "environment",
                                         "--preset", "matte", "--ambient-color", "0", "--size", "64", "--spp", "4",
                                         "--threads", "2"};

TEST(Environment, UniformWhiteLightsAMatteBallToItsOwnColour)
{
    // Every point of a ball sees half the environment, unoccluded: the
    // irradiance over pi is the radiance, 1, so the ball shows its colour.
    const std::string white = environment_file("white", uniform_environment({1.0f, 1.0f, 1.0f}));
    const preview::Image image =
        render(kSphereUnderTheEnvironment + Args{"--environment", white, "--diffuse-color", "0.5"}, "white");
    ASSERT_FALSE(image.pixels.empty());
    EXPECT_NEAR(cloth_mean(image), 0.5, 0.02);
    EXPECT_EQ(image.at(0, 0)[0], 1.0f); // seen behind the ball
    EXPECT_EQ(image.at(0, 0)[3], 0.0f);
}

TEST(Environment, ABrightPatchLightsTheSideItIsOn)
{
    const auto halves = [](const preview::Image& image) {
        std::vector<bool> left(image.pixels.size() / 4), right(left.size());
        for (std::size_t i = 0; i < left.size(); ++i) {
            const bool covered = image.pixels[4 * i + 3] == 1.0f;
            const bool on_left = static_cast<int>(i % static_cast<std::size_t>(image.width)) < image.width / 2;
            left[i] = covered && on_left;
            right[i] = covered && !on_left;
        }
        return std::pair{masked_mean(image, left), masked_mean(image, right)};
    };
    const auto lit_from = [&halves](const char* name, float azimuth) {
        const std::string environment = environment_file(name, patch_environment(azimuth));
        return halves(render(kSphereUnderTheEnvironment + Args{"--environment", environment}, name));
    };
    const auto [left_lit_left, left_lit_right] = lit_from("left", 70.0f);
    const auto [right_lit_left, right_lit_right] = lit_from("right", -70.0f);
    EXPECT_GT(left_lit_left, 3.0 * left_lit_right);
    EXPECT_GT(right_lit_right, 3.0 * right_lit_left);
    EXPECT_NEAR(left_lit_left, right_lit_right, 0.05 * left_lit_left); // mirror images
}

double rms(const preview::Image& a, const preview::Image& b)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        sum += std::pow(static_cast<double>(a.pixels[i] - b.pixels[i]), 2.0);
    return std::sqrt(sum / static_cast<double>(std::max<std::size_t>(1, a.pixels.size())));
}

TEST(Environment, RotationTurnsItsLightAndItsBackgroundToTheLeft)
{
    // The patch at 70 degrees to the left, turned by -140, is the patch at 70
    // degrees to the right, up to how each falls on the texels.
    const std::string left = environment_file("left", patch_environment(70.0f));
    const std::string right = environment_file("right", patch_environment(-70.0f));
    const preview::Image target = render(kSphereUnderTheEnvironment + Args{"--environment", right}, "right");
    const preview::Image turned = render(
        kSphereUnderTheEnvironment + Args{"--environment", left, "--environment-rotation", "-140"}, "turned");
    const preview::Image unturned = render(kSphereUnderTheEnvironment + Args{"--environment", left}, "unturned");
    RecordProperty("turned_rms", std::to_string(rms(turned, target)));
    EXPECT_LT(rms(turned, target), 0.1 * rms(unturned, target));
}

// What camera rays see of the environment changes; the cloth's light does not.
TEST(Environment, BackgroundShownBlurredOrHiddenLightsTheClothAlike)
{
    const std::string patch = environment_file("patch", patch_environment(20.0f));
    const Args scene = kSphereUnderTheEnvironment + Args{"--environment", patch, "--lights", "key,environment"};
    const preview::Image shown = render(scene, "shown");
    ASSERT_FALSE(shown.pixels.empty());
    for (const char* background : {"blurred", "hidden"}) {
        SCOPED_TRACE(background);
        const preview::Image other = render(scene + Args{"--background", background}, background);
        int cloth = 0, same_cloth = 0, behind = 0, black_behind = 0, same_behind = 0;
        for (int y = 0; y < shown.height; ++y)
            for (int x = 0; x < shown.width; ++x) {
                const bool same = std::memcmp(shown.at(x, y), other.at(x, y), 4 * sizeof(float)) == 0;
                if (shown.at(x, y)[3] == 1.0f) {
                    ++cloth;
                    same_cloth += same ? 1 : 0;
                } else if (shown.at(x, y)[3] == 0.0f) {
                    ++behind;
                    same_behind += same ? 1 : 0;
                    const float* p = other.at(x, y);
                    black_behind += p[0] == 0.0f && p[1] == 0.0f && p[2] == 0.0f ? 1 : 0;
                }
            }
        EXPECT_EQ(same_cloth, cloth);
        EXPECT_LT(same_behind, behind / 2) << "the background changes";
        if (std::string(background) == "hidden")
            EXPECT_EQ(black_behind, behind);
        else
            EXPECT_EQ(black_behind, 0);
    }
}

TEST(Environment, ReachesTheClothOnlyAsALight)
{
    // Listed as no light, and with no backdrop to bounce from, the
    // environment must not come back through the irradiance: the cloth
    // shows its ambient term alone, in every pixel.
    const Args unlisted = {"--backdrop", "none", "--lights", "none", "--ambient-color", "0.1",
                           "--size", "48", "--spp", "2"};
    for (const Args& environment : {Args{}, Args{"--environment", environment_file("patch", patch_environment(0.0f))}}) {
        const preview::Image image = render(environment + unlisted, "unlisted");
        int covered = 0;
        for (std::size_t i = 0; i < image.pixels.size() / 4; ++i)
            if (image.pixels[4 * i + 3] == 1.0f) {
                ++covered;
                for (int c = 0; c < 3; ++c)
                    ASSERT_NEAR(image.pixels[4 * i + static_cast<std::size_t>(c)], 0.1f, 1e-6f) << "pixel " << i;
            }
        EXPECT_GT(covered, 100);
    }
}

const std::string kMeshes = NAPSHEEN_TEST_MESHES;

TEST(Meshes, NormalsComputedForAModelWithoutThemMatchItsSmoothNormals)
{
    // The same torus, with the exact normals of its surface and without any.
    const Args scene = {"--size", "96", "--spp", "2", "--threads", "2"};
    const preview::Image given = render(scene + Args{"--mesh", kMeshes + "/torus-normals.obj"}, "given");
    const preview::Image computed = render(scene + Args{"--mesh", kMeshes + "/torus.obj"}, "computed");
    ASSERT_EQ(given.pixels.size(), computed.pixels.size());
    double difference = 0.0;
    int covered = 0;
    for (std::size_t i = 0; i < given.pixels.size() / 4; ++i) {
        ASSERT_EQ(given.pixels[4 * i + 3], computed.pixels[4 * i + 3]) << "the same triangles cover the same pixels";
        if (given.pixels[4 * i + 3] == 1.0f) {
            ++covered;
            for (std::size_t c = 0; c < 3; ++c)
                difference += std::fabs(static_cast<double>(given.pixels[4 * i + c] - computed.pixels[4 * i + c]));
        }
    }
    ASSERT_GT(covered, 500);
    EXPECT_LT(difference / (3.0 * covered), 0.03 * cloth_mean(given));
}

// A z-up copy of a y-up model: each vertex (x, y, z) written as (x, -z, y),
// the numbers' own text moved, so that standing it up again gives the same
// numbers (but for the sign of a zero, which may turn a sample's frame).
std::string z_up_copy(const std::string& model)
{
    const auto negated = [](const std::string& number) {
        return number[0] == '-' ? number.substr(1) : "-" + number;
    };
    std::ifstream in(model);
    std::string path = test_folder() + "/z-up.obj";
    std::ofstream out(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string tag, x, y, z;
        if (fields >> tag >> x >> y >> z && tag == "v")
            out << "v " << x << ' ' << negated(z) << ' ' << y << '\n';
        else
            out << line << '\n';
    }
    return path;
}

// The torus scaled by `scale` about a point `offset` away, written as an OBJ
// model in `folder`.
std::string scaled_torus(const std::string& folder, double scale, double offset)
{
    std::ifstream in(kMeshes + "/torus.obj");
    std::string path = folder + "/torus-" + std::to_string(scale) + ".obj";
    std::ofstream out(path);
    out.precision(9);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string v;
        double x = 0.0, y = 0.0, z = 0.0;
        if (words >> v >> x >> y >> z && v == "v")
            out << "v " << x * scale + offset << ' ' << y * scale + offset << ' ' << z * scale + offset << '\n';
        else
            out << line << '\n';
    }
    return path;
}

TEST(Meshes, AZUpModelStandsUpWithItsUpAxisGiven)
{
    const Args scene = {"--size", "48", "--spp", "2", "--threads", "2"};
    const std::string z_up = z_up_copy(kMeshes + "/torus.obj");
    const preview::Image original = render(scene + Args{"--mesh", kMeshes + "/torus.obj"}, "y-up");
    const double stood_up = rms(render(scene + Args{"--mesh", z_up, "--mesh-up", "z"}, "stood-up"), original);
    const double on_its_back = rms(render(scene + Args{"--mesh", z_up}, "on-its-back"), original);
    RecordProperty("stood_up_rms", std::to_string(stood_up));
    EXPECT_LT(stood_up, 1e-3);
    EXPECT_GT(on_its_back, 0.02);
}

TEST(Meshes, AModelOfAnyExtentIsPlacedAsAtItsOrdinarySize)
{
    struct Extent {
        const char* name;
        double scale, offset;
    };
    const Extent kExtents[] = {
        {"four_billion", 1.5e9, 0.0},  {"astronomical", 1e30, 1e29}, {"near_the_float_limit", 1e37, 0.0},
        {"microscopic", 1e-12, 0.0},   {"in_metres_far_from_origin", 1e7, 3e7},
    };
    const Args scene = {"--size", "64", "--spp", "1", "--threads", "2"};
    const preview::Image ordinary = render(scene + Args{"--mesh", kMeshes + "/torus.obj"}, "ordinary");
    for (const Extent& extent : kExtents) {
        SCOPED_TRACE(extent.name);
        const std::string model = scaled_torus(test_folder(), extent.scale, extent.offset);
        const preview::Image scaled = render(scene + Args{"--mesh", model}, extent.name);
        ASSERT_EQ(scaled.pixels.size(), ordinary.pixels.size());
        int covered = 0, differently = 0;
        double difference = 0.0;
        for (std::size_t i = 0; i < ordinary.pixels.size() / 4; ++i) {
            const bool in_ordinary = ordinary.pixels[4 * i + 3] == 1.0f, in_scaled = scaled.pixels[4 * i + 3] == 1.0f;
            covered += in_ordinary ? 1 : 0;
            differently += in_ordinary != in_scaled ? 1 : 0;
            if (in_ordinary && in_scaled)
                for (std::size_t c = 0; c < 3; ++c)
                    difference += std::fabs(static_cast<double>(ordinary.pixels[4 * i + c] - scaled.pixels[4 * i + c]));
        }
        ASSERT_GT(covered, 200);
        EXPECT_LE(differently, covered / 50) << "the model does not cover what it covers at its ordinary size";
        EXPECT_LT(difference / (3.0 * covered), 0.03 * cloth_mean(ordinary)) << "shaded otherwise";
    }
}

// The fraction of the image the cloth covers.
double coverage(const preview::Image& image)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < image.pixels.size() / 4; ++i)
        sum += static_cast<double>(image.pixels[4 * i + 3]);
    return 4.0 * sum / static_cast<double>(image.pixels.size());
}

struct Staged {
    const char* name;
    Args args;
};

void PrintTo(const Staged& c, std::ostream* out) { *out << c.name; }

class Shapes : public ::testing::TestWithParam<Staged> {};

TEST_P(Shapes, StandInTheFrameWithRoomAround)
{
    const preview::Image image = render(GetParam().args + Args{"--size", "64", "--spp", "1"}, "shape");
    ASSERT_FALSE(image.pixels.empty());
    bool touches_the_edge = false;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const bool edge = x == 0 || y == 0 || x == image.width - 1 || y == image.height - 1;
            touches_the_edge = touches_the_edge || (edge && image.at(x, y)[3] > 0.0f);
        }
    EXPECT_GT(coverage(image), 0.12);
    EXPECT_LT(coverage(image), 0.7);
    EXPECT_FALSE(touches_the_edge);
}

INSTANTIATE_TEST_SUITE_P(Stage, Shapes,
                         ::testing::Values(Staged{"cloth", {}}, Staged{"sphere", {"--shape", "sphere"}},
                                           Staged{"cushion", {"--shape", "cushion"}},
                                           Staged{"model", {"--mesh", kMeshes + "/torus.obj"}},
                                           Staged{"wide", {"--size", "96x48"}}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Camera, DistanceAndFieldOfViewFrameTheCloth)
{
    // By default the camera stands where the cloth fills most of the frame,
    // whatever the field of view; given a distance, a narrower field enlarges it.
    const Args scene = {"--size", "64", "--spp", "1"};
    const double framed = coverage(render(scene, "framed"));
    const double framed_narrow = coverage(render(scene + Args{"--fov", "15"}, "framed-narrow"));
    const double far = coverage(render(scene + Args{"--distance", "20"}, "far"));
    const double far_narrow = coverage(render(scene + Args{"--distance", "20", "--fov", "15"}, "far-narrow"));
    EXPECT_NEAR(framed_narrow, framed, 0.1 * framed);
    EXPECT_LT(far, 0.5 * framed);
    EXPECT_GT(far_narrow, 3.0 * far);
}

TEST(Meshes, ScaleSizesTheModelAgainstTheStage)
{
    const Args scene = {"--mesh", kMeshes + "/torus.obj", "--distance", "8", "--size", "64", "--spp", "1"};
    const double full = coverage(render(scene, "full"));
    const double half = coverage(render(scene + Args{"--mesh-scale", "0.5"}, "half"));
    EXPECT_GT(half, 0.15 * full); // a quarter of the area, give or take the perspective
    EXPECT_LT(half, 0.35 * full);
}

TEST(Camera, AngleTurnsTheClothAndNotTheStage)
{
    // A ball looks the same from every side under the same lights, but a
    // pattern on it turns with it.
    const Args ball = {"--shape", "sphere", "--size", "64", "--spp", "2", "--threads", "2"};
    EXPECT_LT(rms(render(ball, "front"), render(ball + Args{"--camera-angle", "90"}, "side")), 0.002);
    // The checker's light squares in matte's body colour, which no retuned
    // default changes.
    const Args checked = ball + Args{"--preset", "matte", "--connect", "diffuse_color=checker:0,0,0"};
    const double turned =
        rms(render(checked, "checked-front"), render(checked + Args{"--camera-angle", "15"}, "checked-side"));
    RecordProperty("turned", std::to_string(turned));
    EXPECT_GT(turned, 0.02);
}

TEST(Gallery, OneSwatchPerPresetEachAsItsOwnRender)
{
    // Three swatches to a row, 8 pixels apart; below each, its label.
    constexpr int kSwatch = 40, kGap = 8, kLabel = 14;
    const Args settings = {"--size", "40", "--spp", "1", "--threads", "2"};
    const preview::Image gallery = render(settings + Args{"--gallery"}, "gallery");
    ASSERT_EQ(gallery.width, 3 * (kSwatch + kGap) + kGap);
    ASSERT_EQ(gallery.height, 2 * (kSwatch + kLabel + kGap) + kGap);
    const char* const names[] = {"default", "velvet", "satin", "felt", "denim", "matte"};
    for (int i = 0; i < 6; ++i) {
        const preview::Image alone = render(settings + Args{"--preset", names[i]}, names[i]);
        const int x0 = kGap + (i % 3) * (kSwatch + kGap), y0 = kGap + (i / 3) * (kSwatch + kLabel + kGap);
        bool same = true;
        for (int y = 0; y < kSwatch; ++y)
            same = same && std::memcmp(gallery.at(x0, y0 + y), alone.at(0, y), sizeof(float[kSwatch][4])) == 0;
        EXPECT_TRUE(same) << names[i];
        int label = 0; // label pixels brighter than the sheet
        for (int y = y0 + kSwatch; y < y0 + kSwatch + kLabel; ++y)
            for (int x = x0; x < x0 + kSwatch; ++x)
                label += gallery.at(x, y)[0] > 0.3f ? 1 : 0;
        EXPECT_GT(label, 5) << names[i];
    }
}

// Floor that the camera sees and no light reaches (under a gap between the
// cloth and the floor) is black in every sample. Shapes that lie on the
// floor with no such gap, seen from the front and from behind.
class FloorBesideTheCloth : public ::testing::TestWithParam<Staged> {};

TEST_P(FloorBesideTheCloth, IsNeverPureBlack)
{
    const preview::Image image = render(GetParam().args + Args{"--size", "128", "--spp", "4"}, "floor");
    ASSERT_FALSE(image.pixels.empty());
    int black = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const float* p = image.at(x, y);
            black += p[0] == 0.0f && p[1] == 0.0f && p[2] == 0.0f ? 1 : 0;
        }
    EXPECT_EQ(black, 0);
}

INSTANTIATE_TEST_SUITE_P(Stage, FloorBesideTheCloth,
                         ::testing::Values(Staged{"cloth", {}}, Staged{"cloth_from_behind", {"--camera-angle", "180"}},
                                           Staged{"cloth_from_above", {"--camera-elevation", "60"}},
                                           Staged{"cushion", {"--shape", "cushion"}}),
                         [](const auto& row) { return std::string(row.param.name); });

class StageThreads : public ::testing::TestWithParam<Staged> {};

TEST_P(StageThreads, OneAndTwoThreadsGiveTheSameBits)
{
    Args scene = GetParam().args + Args{"--size", "72x56", "--spp", "3"};
    for (std::string& arg : scene)
        if (arg == "@patch")
            arg = environment_file("patch", patch_environment(40.0f));
    EXPECT_TRUE(same_bits(render(scene + Args{"--threads", "1"}, "one"), render(scene + Args{"--threads", "2"}, "two")));
}

INSTANTIATE_TEST_SUITE_P(
    Stage, StageThreads,
    ::testing::Values(Staged{"cloth_in_the_studio", {}},
                      Staged{"model_under_an_environment_file",
                             {"--mesh", kMeshes + "/torus.obj", "--environment", "@patch", "--preset", "velvet"}},
                      Staged{"cushion_on_the_floor", {"--shape", "cushion", "--backdrop", "floor"}},
                      Staged{"connected_field", {"--connect", "sheen_color=stripes"}}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace preview_test
