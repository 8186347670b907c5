// What the server keeps between requests: a stage built once for the
// requests of one scene, its recordings re-shaded for a material edit and
// never for another stage, and a material's albedo measured once, unless its
// measure was stopped.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "command_line/settings.h"
#include "image/text.h"
#include "server/caches.h"
#include "server/look.h"
#include "render/material_instance.h"

namespace preview_test {
namespace {

using preview::Options;

TEST(Caches, BuildTheStageOncePerScene)
{
    preview::SceneCache scenes;
    const Options plain = preview::options_for_look({{"size", "16"}});
    const Options satin = preview::options_for_look({{"size", "16"}, {"preset", "satin"}, {"retro-weight", "0.1"}});
    const Options wider = preview::options_for_look({{"size", "16"}, {"fov", "40"}});
    const auto first = scenes.get(preview::scene_key(plain), plain.scene);
    EXPECT_EQ(scenes.get(preview::scene_key(satin), satin.scene), first) << "a material edit keeps the stage";
    EXPECT_EQ(scenes.built(), 1);
    EXPECT_NE(scenes.get(preview::scene_key(wider), wider.scene), first);
    EXPECT_EQ(scenes.built(), 2);
}

// A model's coordinates, asked by the look's warnings, are read only when no
// scene built of the file as it now is has noted them.
TEST(Caches, ReadAModelsCoordinatesOnlyWhenNoSceneHasNotedThem)
{
    const std::string model = ::testing::TempDir() + "napsheen_cached_model.obj";
    const std::string triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    std::ofstream(model) << triangle << "f 1 2 3\n";
    preview::ServedFiles files;
    files.mesh = model;
    const Options options = preview::options_for_look({{"size", "16"}}, files);
    preview::SceneCache scenes;
    preview::ModelCoordinates models;
    const auto scene = scenes.get(preview::scene_key(options), options.scene);
    models.note(model, scene->cloth_has_uvs);
    EXPECT_FALSE(models.has_uvs(model));
    EXPECT_EQ(models.read(), 0) << "the scene's reading answered";

    std::ofstream(model) << triangle << "vt 0 0\nvt 1 0\nvt 0 1\nf 1/1 2/2 3/3\n"; // given coordinates
    EXPECT_TRUE(models.has_uvs(model));
    EXPECT_TRUE(models.has_uvs(model));
    EXPECT_EQ(models.read(), 1) << "read once when it changed, then known";
}

struct Served {
    preview::SceneCache scenes;
    preview::RecordingCache recordings{preview::RecordingCache::kMostBytes};
};

preview::Image image_of(const preview::LoadedShader& shader, const Options& options, Served* served,
                        const preview::StopRequested& stop = nullptr)
{
    const preview::RenderSettings settings{options.scene.width, options.scene.height, options.samples_per_pixel, 2};
    preview::RenderCounts counts;
    if (served == nullptr) {
        const preview::Scene scene = preview::build_scene(options.scene);
        preview::Progress progress(1, false);
        return preview::render(scene, preview::MaterialInstance(options.material, scene), shader, settings, progress,
                               counts);
    }
    const auto scene = served->scenes.get(preview::scene_key(options), options.scene);
    return served->recordings.image(scene, preview::MaterialInstance(options.material, *scene), shader, settings,
                                    stop, counts);
}

bool same_bits(const preview::Image& a, const preview::Image& b)
{
    return a.pixels.size() == b.pixels.size() &&
           std::memcmp(a.pixels.data(), b.pixels.data(), a.pixels.size() * sizeof(float)) == 0;
}

// Each edit after the same look: one of the material is re-shaded from the
// recording; one of the stage (even one that moves no ray, as a light's
// colour) is recorded again. Either way the image is a fresh render's.
TEST(Caches, ReshadeAMaterialEditAndRecordAnyOtherAgain)
{
    struct Edit {
        const char* key;
        const char* value;
        bool same_stage;
    };
    const Edit edits[] = {
        {"retro-weight", "0.9", true},      {"preset", "velvet", true},       {"diffuse-color", "0.9,0.2,0.1", true},
        {"lights", "key,environment", true}, {"light-mode", "2", true},        {"sheen-color", "0.2,0.9,0.3", true},
        {"camera-angle", "15", false},       {"fov", "34", false},             {"size", "30x24", false},
        {"spp", "3", false},                 {"key-angle", "60", false},       {"key-intensity", "2", false},
        {"rim-color", "1,0.2,0.2", false},   {"sky", "0.2", false},            {"area-samples", "2", false},
        {"shape", "sphere", false},          {"gather-samples", "5", false},   {"link", "rim", false},
    };
    const preview::LoadedShader shader(NAPSHEEN_LIBRARY_PATH);
    const preview::Look base{{"size", "28"}, {"spp", "2"}, {"light-mode", "1"}};
    const Options first = preview::options_for_look(base);
    const preview::Image first_image = image_of(shader, first, nullptr);
    for (const Edit& edit : edits) {
        Served served;
        ASSERT_TRUE(same_bits(image_of(shader, first, &served), first_image));
        preview::Look look = base;
        bool replaced = false;
        for (auto& [key, value] : look)
            if (key == edit.key)
                value = edit.value, replaced = true;
        if (!replaced)
            look.emplace_back(edit.key, edit.value);
        const Options edited = preview::options_for_look(look);
        const preview::Image fresh = image_of(shader, edited, nullptr);
        EXPECT_FALSE(same_bits(fresh, first_image)) << edit.key << ": the edit shows";
        EXPECT_TRUE(same_bits(image_of(shader, edited, &served), fresh)) << edit.key;
        const preview::RecordingCache::Counts& counts = served.recordings.counts();
        EXPECT_EQ(counts.recordings, edit.same_stage ? 1u : 2u) << edit.key;
        EXPECT_EQ(counts.reshaded, 2u) << edit.key;
    }
}

// A request for another stage (another page's, or one given up on at once)
// takes neither the stage nor the recordings of the page being edited: its
// next material edit is re-shaded, nothing built or recorded again. The
// older stage's recordings give their room to the stage in use once it
// needs it, rather than its image being rendered in full.
TEST(Caches, AnotherStagesRequestLeavesTheEditedStageAlone)
{
    const preview::LoadedShader shader(NAPSHEEN_LIBRARY_PATH);
    const preview::Look base{{"size", "28"}, {"spp", "2"}};
    preview::Look edit = base, other = base;
    edit.emplace_back("retro-weight", "0.9");
    other.emplace_back("camera-angle", "40");
    const Options edited = preview::options_for_look(edit);

    Served served;
    image_of(shader, preview::options_for_look(base), &served);
    image_of(shader, preview::options_for_look(other), &served, [] { return true; }); // given up on
    EXPECT_TRUE(same_bits(image_of(shader, edited, &served), image_of(shader, edited, nullptr)));
    EXPECT_EQ(served.scenes.built(), 2);
    EXPECT_EQ(served.recordings.counts().recordings, 2u);
    EXPECT_EQ(served.recordings.counts().reshaded, 2u);

    // Room for one stage's recording and a half: the second stage takes the first's.
    const std::size_t one_stage = served.recordings.bytes();
    Served tight{{}, preview::RecordingCache(one_stage + one_stage / 2)};
    image_of(shader, preview::options_for_look(base), &tight);
    const Options moved = preview::options_for_look(other);
    EXPECT_TRUE(same_bits(image_of(shader, moved, &tight), image_of(shader, moved, nullptr)));
    EXPECT_EQ(tight.recordings.counts().rendered, 0u);
    EXPECT_EQ(tight.recordings.counts().reshaded, 2u);
    EXPECT_LE(tight.recordings.bytes(), one_stage + one_stage / 2);
}

// A recording that would pass the cache's bound is not kept: the image is
// rendered in full instead, the same.
TEST(Caches, RenderInFullWhatTheRecordingsCannotHold)
{
    const preview::LoadedShader shader(NAPSHEEN_LIBRARY_PATH);
    const Options look = preview::options_for_look({{"size", "40"}, {"spp", "4"}});
    constexpr std::size_t kBound = 20000; // a few tiles' worth
    Served served{{}, preview::RecordingCache(kBound)};
    const preview::Image fresh = image_of(shader, look, nullptr);
    for (int request = 0; request < 2; ++request) {
        ASSERT_TRUE(same_bits(image_of(shader, look, &served), fresh));
        EXPECT_LE(served.recordings.bytes(), kBound);
    }
    EXPECT_EQ(served.recordings.counts().recordings, 1u) << "tried once";
    EXPECT_EQ(served.recordings.counts().rendered, 2u);
    EXPECT_EQ(served.recordings.counts().reshaded, 0u);
}

// The quick image's recording fits; the full image's, at 12 times its
// samples, would not by its measure, so it is not even started.
TEST(Caches, RecordNoImageThatTheQuickOnesRecordingShowsTooLarge)
{
    const preview::LoadedShader shader(NAPSHEEN_LIBRARY_PATH);
    const Options quick = preview::options_for_look({{"size", "40"}, {"spp", "1"}});
    const Options full = preview::options_for_look({{"size", "40"}, {"spp", "12"}});
    Served probe;
    image_of(shader, quick, &probe);
    const std::size_t quick_bytes = probe.recordings.bytes();
    ASSERT_GT(quick_bytes, 0u);

    Served served{{}, preview::RecordingCache(4 * quick_bytes)};
    EXPECT_TRUE(same_bits(image_of(shader, quick, &served), image_of(shader, quick, nullptr)));
    EXPECT_TRUE(same_bits(image_of(shader, full, &served), image_of(shader, full, nullptr)));
    EXPECT_EQ(served.recordings.counts().recordings, 1u);
    EXPECT_EQ(served.recordings.counts().reshaded, 1u);
    EXPECT_EQ(served.recordings.counts().rendered, 1u);
    EXPECT_EQ(served.recordings.bytes(), quick_bytes);
}

TEST(Caches, MeasureAMaterialsAlbedoOnce)
{
    const preview::LoadedShader shader(NAPSHEEN_LIBRARY_PATH);
    preview::AlbedoCache albedo;
    const Options velvet = preview::options_for_look({{"preset", "velvet"}});
    const Options moved = preview::options_for_look({{"preset", "velvet"}, {"key-angle", "40"}, {"size", "64"}});
    const Options brighter = preview::options_for_look({{"preset", "velvet"}, {"sheen-color", "1"}});
    const std::string font = preview::default_font_path();

    const std::string first = albedo.get(velvet.material, shader, font).png;
    EXPECT_EQ(albedo.get(moved.material, shader, font).png, first) << "the stage is not the material";
    EXPECT_EQ(albedo.measured(), 1);
    const preview::AlbedoPlot& other = albedo.get(brighter.material, shader, font);
    EXPECT_NE(other.png, first);
    EXPECT_FALSE(other.warning.empty()) << "a white sheen reflects more than arrives";
    EXPECT_EQ(albedo.measured(), 2);
}

TEST(Caches, AnAlbedoStoppedEarlyIsNeitherDrawnNorKept)
{
    const preview::LoadedShader shader(NAPSHEEN_LIBRARY_PATH);
    preview::AlbedoCache albedo;
    const Options velvet = preview::options_for_look({{"preset", "velvet"}});
    const std::string font = preview::default_font_path();
    for (const int angles_before_the_stop : {0, 1, 10}) {
        SCOPED_TRACE(angles_before_the_stop);
        int asked = 0;
        const preview::AlbedoPlot stopped =
            albedo.get(velvet.material, shader, font, [&] { return asked++ >= angles_before_the_stop; });
        EXPECT_TRUE(stopped.png.empty());
        EXPECT_EQ(asked, angles_before_the_stop + 2) << "asked before each angle, and once after";
        EXPECT_EQ(albedo.measured(), 0);
    }
    EXPECT_FALSE(albedo.get(velvet.material, shader, font).png.empty()) << "the stopped measure was kept";
    EXPECT_EQ(albedo.measured(), 1);
}

} // namespace
} // namespace preview_test
