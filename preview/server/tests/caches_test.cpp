// What the server keeps between requests: a stage built once for the
// requests of one scene, and a material's albedo measured once, unless its
// measure was stopped.
#include <gtest/gtest.h>

#include "command_line/settings.h"
#include "image/text.h"
#include "server/caches.h"
#include "server/look.h"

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
