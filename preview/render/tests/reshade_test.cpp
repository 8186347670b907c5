// A material re-shaded from a recorded stage is the renderer's image of that
// material, bit for bit: for every kind of edit a material can take, on
// stages whose lights, samples and shapes make the host answer differently.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "material/presets.h"
#include "render/renderer.h"
#include "render/reshade.h"
#include "stage/scene_setup.h"

namespace preview_test {
namespace {

using napsheen::host::Field;
using preview::Image;
using preview::MaterialSettings;
using preview::RecordedStage;

// A named change to the default scene settings, applied before the scene is built, so that the
// host answers shading calls differently on each stage.
struct Stage {
    const char* name;
    std::function<void(preview::SceneSettings&)> setup;
};

// A normal map of small bumps.
std::shared_ptr<const preview::Texture> bumps_normal_map()
{
    auto bumps = std::make_shared<preview::Texture>();
    bumps->image = {8, 8, {}};
    // Texel x and y vary around 0.5 with a sine and a cosine of the position and z is fixed at
    // 0.85, so each texel tilts the normal its own way.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            bumps->image.texels.push_back({0.5f + 0.3f * std::sin(0.8f * static_cast<float>(x)),
                                           0.5f + 0.3f * std::cos(1.1f * static_cast<float>(y)), 0.85f});
    return bumps;
}

// A texture of four colours, so that each hit's coordinates matter.
std::shared_ptr<const preview::Texture> four_colours()
{
    auto texture = std::make_shared<preview::Texture>();
    texture->path = "four colours";
    // Four distinct texels of a 2 by 2 image, listed in reading order.
    texture->image = {2, 2, {{0.7f, 0.1f, 0.1f}, {0.1f, 0.6f, 0.2f}, {0.1f, 0.2f, 0.8f}, {0.9f, 0.8f, 0.1f}}};
    return texture;
}

// Odd sizes, so that the last tiles are clipped.
const Stage kStages[] = {
    {"the default cloth, area lights", [](preview::SceneSettings&) {}},
    {"a sphere under point and distant lights, more samples",
     [](preview::SceneSettings& s) {
         // Point and distant lights in place of the default lights, with more environment and
         // gather samples, change which light samples each call gets.
         s.stage.shape = preview::Shape::sphere;
         s.key.type = preview::LightType::point;
         s.rim.type = preview::LightType::distant;
         s.environment_samples = 6;
         s.gather_samples = 3;
     }},
    {"a cushion, three samples per area light, a dim sky",
     [](preview::SceneSettings& s) {
         // Three samples for each area light give the host several indices to deliver or skip per
         // light.
         s.stage.shape = preview::Shape::cushion;
         s.area_samples = 3;
         s.sky = 0.3f;
     }},
    {"the default cloth under a normal map, tiled",
     [](preview::SceneSettings& s) {
         // The normal map and tiling change the stage itself, not the material, so the recording
         // has to capture their effect on every hit.
         s.stage.normal_map = bumps_normal_map();
         s.stage.texture_tiling = 7.0f;
     }},
};

// A named change to the default material. The recording is made once per stage, so every edit must
// re-shade exactly from that one recording.
struct Edit {
    const char* name;
    std::function<void(MaterialSettings&)> apply;
};

void set_color(MaterialSettings& m, int field, miColor color) { preview::set_field(m.values, field, color); }

// The first edit leaves the material unchanged; it is the reference every later edit's image must
// differ from, and it is the only one that asks for the cloth layer.
const Edit kEdits[] = {
    {"the default material", [](MaterialSettings&) {}},
    {"the last preset", [](MaterialSettings& m) { m.values = preview::presets().back().values; }},
    {"a stronger retro sheen", [](MaterialSettings& m) { m.values.retro_weight = 1.7f; }},
    {"a narrow retro sheen", [](MaterialSettings& m) { m.values.retro_spread = 0.05f; }},
    {"a steep horizon", [](MaterialSettings& m) { m.values.horizon_exponent = 9.0f; }},
    {"a red diffuse colour", [](MaterialSettings& m) { set_color(m, Field::diffuse_color, {0.8f, 0.1f, 0.1f, 1.0f}); }},
    {"ambient light", [](MaterialSettings& m) { set_color(m, Field::ambient_color, {0.2f, 0.3f, 0.4f, 1.0f}); }},
    {"only the rim and the environment",
     [](MaterialSettings& m) { m.lights = std::vector<std::string>{"rim", "environment"}; }},
    {"the inclusive light list of the key",
     [](MaterialSettings& m) {
         // Mode 1 with the key alone is set beside mode 2 with the key alone; the test needs each
         // to give an image unlike the default's.
         m.values.light_mode = 1;
         m.lights = std::vector<std::string>{"key"};
     }},
    {"the exclusive light list of the key",
     [](MaterialSettings& m) {
         m.values.light_mode = 2;
         m.lights = std::vector<std::string>{"key"};
     }},
    {"the sheen colour on a checker",
     [](MaterialSettings& m) {
         // A field connected to a pattern varies across the surface instead of holding one value,
         // which makes the hit's coordinates matter to the shade.
         m.connections.push_back({Field::sheen_color, preview::Pattern::checker, std::nullopt});
     }},
    {"the retro spread on a gradient",
     [](MaterialSettings& m) {
         m.connections.push_back({Field::retro_spread, preview::Pattern::gradient, preview::FieldValue{0.9f}});
     }},
    {"the diffuse colour from a texture",
     [](MaterialSettings& m) {
         m.connections.push_back({Field::diffuse_color, preview::Pattern::image, std::nullopt, four_colours()});
     }},
    {"the sheen colour from a texture",
     [](MaterialSettings& m) {
         m.connections.push_back({Field::sheen_color, preview::Pattern::image, std::nullopt, four_colours()});
     }},
};

// The first preset's values, with the rest of the settings as default-constructed; every edit
// starts from this.
MaterialSettings default_material()
{
    MaterialSettings material;
    material.values = preview::presets().front().values;
    return material;
}

// Compares bytes, not float values, so a NaN matches the same NaN and 0.0 differs from -0.0, as
// bit-for-bit output needs. Empty vectors skip memcmp, since their data() may be null.
bool same_bits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

// Counts the positions whose bytes differ over the shorter length, for the failure message; a
// difference in size alone reports 0.
std::size_t differing_values(const std::vector<float>& a, const std::vector<float>& b)
{
    std::size_t differing = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        differing += std::memcmp(&a[i], &b[i], sizeof(float)) != 0 ? 1 : 0;
    return differing;
}

class Reshade : public testing::Test {
protected:
    // One loaded shader library serves every test in the suite. It is loaded before the first test
    // and released after the last.
    static void SetUpTestSuite() { shader_ = std::make_unique<preview::LoadedShader>(NAPSHEEN_LIBRARY_PATH); }
    static void TearDownTestSuite() { shader_.reset(); }

    // The reference render: builds the material instance for this scene and renders it, discarding
    // the progress and counts.
    static Image rendered(const preview::Scene& scene, const MaterialSettings& settings, int width, int height,
                          int samples, bool cloth_layer)
    {
        const preview::MaterialInstance material(settings, scene);
        preview::Progress progress(1, false);
        preview::RenderCounts counts;
        return preview::render(scene, material, *shader_, {width, height, samples, 1, cloth_layer}, progress, counts);
    }

    static std::unique_ptr<preview::LoadedShader> shader_;
};

std::unique_ptr<preview::LoadedShader> Reshade::shader_;

// One recording per stage serves every edit, on two threads where the
// render had one; the cloth layer too.
TEST_F(Reshade, EveryEditOfTheMaterialGivesTheRenderersBits)
{
    // 45 by 38 pixels is not a multiple of the 32-pixel tile, so it gives 2 by 2 tiles with the
    // right column and bottom row clipped.
    constexpr int kWidth = 45, kHeight = 38, kSamples = 3;
    for (const Stage& stage : kStages) {
        preview::SceneSettings settings;
        settings.width = kWidth;
        settings.height = kHeight;
        stage.setup(settings);
        const auto scene = std::make_shared<const preview::Scene>(preview::build_scene(settings));
        RecordedStage recording(scene, kWidth, kHeight, kSamples);
        // Two recording threads, no stop and a budget of 2^30 bytes, so the recording must come
        // out complete.
        ASSERT_EQ(recording.record(2, nullptr, std::size_t{1} << 30), RecordedStage::Outcome::complete) << stage.name;
        EXPECT_GT(recording.cloth_samples(), 0u) << stage.name;

        Image first;
        for (const Edit& edit : kEdits) {
            MaterialSettings material = default_material();
            edit.apply(material);
            // Only the first edit compares the cloth layer; the others compare pixels without it.
            const bool cloth_layer = &edit == &kEdits[0];
            const Image full = rendered(*scene, material, kWidth, kHeight, kSamples, cloth_layer);
            preview::RenderCounts counts;
            // Re-shades on 2 threads where the render ran on 1. Each pixel's samples depend only
            // on the pixel, so the thread count must not change a bit.
            const Image again =
                preview::reshade(recording, preview::MaterialInstance(material, *scene), *shader_, 2, counts, nullptr,
                                 cloth_layer);
            EXPECT_TRUE(same_bits(full.pixels, again.pixels))
                << stage.name << ", " << edit.name << ": " << differing_values(full.pixels, again.pixels)
                << " values differ";
            EXPECT_TRUE(same_bits(full.cloth, again.cloth)) << stage.name << ", " << edit.name;
            // Exactly one shading call per recorded cloth sample is required, whatever the edit.
            EXPECT_EQ(counts.shading_calls, recording.cloth_samples()) << stage.name << ", " << edit.name;
            // Each edit shows: the table compares images that tell materials apart.
            if (&edit == &kEdits[0])
                first = full;
            else
                EXPECT_FALSE(same_bits(first.pixels, full.pixels)) << stage.name << ", " << edit.name;
        }
    }
}

// A recording stopped part way keeps its tiles and goes on from them; one
// that would pass its budget says so and keeps what fitted.
TEST_F(Reshade, ARecordingResumesAfterAStopAndKeepsWithinItsBudget)
{
    preview::SceneSettings settings;
    settings.width = 96;
    settings.height = 64;
    const auto scene = std::make_shared<const preview::Scene>(preview::build_scene(settings));

    // 96 by 64 pixels is 3 by 2 tiles, six in all, at 2 samples per pixel.
    RecordedStage whole(scene, 96, 64, 2);
    ASSERT_EQ(whole.record(1, nullptr, std::size_t{1} << 30), RecordedStage::Outcome::complete);

    RecordedStage resumed(scene, 96, 64, 2);
    // The stop is asked before each tile, so it answers true once two tiles are recorded, and the
    // third is never started.
    EXPECT_EQ(resumed.record(1, [&] { return resumed.recorded_tiles() >= 2; }, std::size_t{1} << 30),
              RecordedStage::Outcome::stopped);
    EXPECT_EQ(resumed.recorded_tiles(), 2);
    EXPECT_FALSE(resumed.complete());
    // A recording that is not complete cannot be re-shaded: reshade throws logic_error.
    EXPECT_THROW(
        {
            preview::RenderCounts counts;
            preview::reshade(resumed, preview::MaterialInstance(default_material(), *scene), *shader_, 1, counts);
        },
        std::logic_error);
    // Resuming on two threads records the four missing tiles, and the total bytes match the
    // recording made in one pass.
    EXPECT_EQ(resumed.record(2, nullptr, std::size_t{1} << 30), RecordedStage::Outcome::complete);
    EXPECT_EQ(resumed.bytes(), whole.bytes());
    preview::RenderCounts counts;
    const preview::MaterialInstance material(default_material(), *scene);
    EXPECT_TRUE(same_bits(preview::reshade(resumed, material, *shader_, 1, counts).pixels,
                          rendered(*scene, default_material(), 96, 64, 2, false).pixels));

    RecordedStage bounded(scene, 96, 64, 2);
    // Half the complete recording's bytes cannot hold every tile, so record reports too_large and
    // stays within that budget.
    EXPECT_EQ(bounded.record(2, nullptr, whole.bytes() / 2), RecordedStage::Outcome::too_large);
    EXPECT_LE(bounded.bytes(), whole.bytes() / 2);
    EXPECT_FALSE(bounded.complete());
}

// A tile at the most samples takes seconds, so a stop asked within a tile
// ends the pass within a row of pixels; a recording keeps no part of the tile
// it was cut short in, and a later pass records that tile whole.
TEST_F(Reshade, AStopAskedWithinATileEndsThePassWithinARow)
{
    preview::SceneSettings settings;
    // 64 by 32 pixels in 32-pixel tiles gives two tiles side by side.
    settings.width = 64; // two tiles
    settings.height = 32;
    const auto scene = std::make_shared<const preview::Scene>(preview::build_scene(settings));
    const preview::MaterialInstance material(default_material(), *scene);
    // Counts the rows with any nonzero value among their 4 floats per pixel; a row the stop cut
    // off stays all zero.
    const auto rows_shaded = [](const Image& image) {
        int rows = 0;
        for (int y = 0; y < image.height; ++y) {
            const auto row = image.pixels.begin() + static_cast<std::ptrdiff_t>(image.index(0, y));
            const auto row_end = row + static_cast<std::ptrdiff_t>(image.width) * 4;
            rows += std::any_of(row, row_end, [](float v) { return v != 0.0f; }) ? 1 : 0;
        }
        return rows;
    };
    // Go on when asked before the first tile; stop at every later ask.
    int asked = 0;
    // The first ask, made before the first tile, answers false. Every later ask answers true,
    // including the checks between rows inside that tile.
    const preview::StopRequested stop_once_started = [&] { return ++asked > 1; };

    const Image whole = rendered(*scene, default_material(), 64, 32, 2, false);
    ASSERT_EQ(rows_shaded(whole), 32);
    preview::Progress progress(1, false);
    preview::RenderCounts counts;
    const Image stopped = preview::render(*scene, material, *shader_, {64, 32, 2, 1, false}, progress, counts,
                                          stop_once_started);
    // At most the first row of the first tile is shaded before the stop takes effect.
    EXPECT_LE(rows_shaded(stopped), 1);

    RecordedStage cut(scene, 64, 32, 2);
    asked = 0;
    EXPECT_EQ(cut.record(1, stop_once_started, std::size_t{1} << 30), RecordedStage::Outcome::stopped);
    // Stopped inside its first tile, the recording keeps nothing of that tile.
    EXPECT_EQ(cut.recorded_tiles(), 0);
    ASSERT_EQ(cut.record(1, nullptr, std::size_t{1} << 30), RecordedStage::Outcome::complete);
    // The second pass records the cut tile whole, so the re-shade matches the uninterrupted
    // render.
    EXPECT_TRUE(same_bits(preview::reshade(cut, material, *shader_, 1, counts).pixels, whole.pixels));
}

TEST(RecordedStage, RefusesWhatItsCountsCannotHold)
{
    preview::SceneSettings settings;
    // One area sample more than the recording's counts can hold makes the scene unrecordable, even
    // at one sample per pixel.
    settings.area_samples = RecordedStage::kMostLightSamples + 1;
    const preview::Scene many_light_samples = preview::build_scene(settings);
    const preview::Scene plain = preview::build_scene(preview::SceneSettings{});
    EXPECT_FALSE(RecordedStage::recordable(many_light_samples, 1));
    // kMostSamplesPerPixel itself is accepted; one more, or 0, is refused.
    EXPECT_TRUE(RecordedStage::recordable(plain, RecordedStage::kMostSamplesPerPixel));
    EXPECT_FALSE(RecordedStage::recordable(plain, RecordedStage::kMostSamplesPerPixel + 1));
    EXPECT_FALSE(RecordedStage::recordable(plain, 0));
}

} // namespace
} // namespace preview_test
