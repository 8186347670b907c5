// The stage built from its settings: the lights by name and tag, whichever
// are off, the environment as a light of its own, and the cloth's links.
#include <gtest/gtest.h>

#include "stage/scene_setup.h"
#include "util/failure.h"

namespace preview_test {
namespace {

// A 16-pixel square frame on the sphere, with every other setting at its default, so each test
// starts from the full rig: key, rim, fill and the studio environment.
preview::SceneSettings small_stage()
{
    preview::SceneSettings settings;
    settings.width = settings.height = 16;
    settings.stage.shape = preview::Shape::sphere;
    return settings;
}

TEST(Stage, NamesItsLightsAndKeepsTheirTagsWhenSomeAreOff)
{
    const preview::Scene all = preview::build_scene(small_stage());
    EXPECT_EQ(all.light_names(), "key, rim, fill, environment");
    preview::SceneSettings settings = small_stage();
    // Turning the rim off and the sky to 0 leaves two of the four lights. The fill must still
    // carry the tag it has in the full rig, so tags do not depend on which lights remain.
    settings.rim.type = preview::LightType::off;
    settings.sky = 0.0f;
    const preview::Scene some = preview::build_scene(settings);
    EXPECT_EQ(some.light_names(), "key, fill");
    ASSERT_NE(some.light("fill"), nullptr);
    EXPECT_EQ(some.light("fill")->tag, all.light("fill")->tag);
    EXPECT_EQ(some.light("rim"), nullptr);
    EXPECT_EQ(some.background, nullptr) << "sky 0: no environment, a black background";
    EXPECT_EQ(some.cloth_links.size(), 2u) << "linked to every light there is";
}

TEST(Stage, LinksTheClothToTheLightsNamed)
{
    preview::SceneSettings settings = small_stage();
    settings.links = std::vector<std::string>{"rim", "environment"};
    const preview::Scene scene = preview::build_scene(settings);
    EXPECT_TRUE(scene.cloth_linked_to(scene.light("rim")->tag));
    EXPECT_FALSE(scene.cloth_linked_to(scene.light("key")->tag));

    // With the rim off, the link list names a light that no longer exists. build_scene must then
    // throw a SettingFailure for the "link" setting.
    settings.rim.type = preview::LightType::off;
    try {
        preview::build_scene(settings);
        FAIL() << "linked to a light that is off";
    } catch (const preview::SettingFailure& failure) {
        EXPECT_EQ(failure.setting, "link");
        EXPECT_NE(std::string(failure.what()).find("no light named 'rim'"), std::string::npos) << failure.what();
    }
}

TEST(Stage, NamesEachShapeBackdropAndLightType)
{
    for (const auto& named : preview::kShapeNames)
        EXPECT_EQ(preview::value_named(preview::kShapeNames, named.name), named.value);
    // listed joins the names in the table's order, not the enum's, with its second separator
    // before the last name.
    EXPECT_EQ(preview::listed(preview::kBackdropNames, ", ", " or "), "sweep, floor or none");
    EXPECT_EQ(preview::listed(preview::kLightTypeNames, ",", ","), "area,point,distant,off");
}

} // namespace
} // namespace preview_test
