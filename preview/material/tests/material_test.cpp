// The material as the preview reads and writes it: the presets from their
// file, the declaration's defaults, limits and help, and values written as
// flags and instances that read back to the very same bits.
#include <gtest/gtest.h>

#include <cstring>

#include "material/declaration.h"
#include "material/declared_limits.h"
#include "material/material_text.h"
#include "material/presets.h"
#include "material/scene_file_material.h"
#include "scene_language/scene_file.h"

namespace preview_test {
namespace {

using napsheen::host::Field;

bool same_values(const napSheen_params& a, const napSheen_params& b)
{
    return std::memcmp(&a, &b, offsetof(napSheen_params, light_offset)) == 0;
}

TEST(Presets, AreTheFilesInstancesTheFirstTheDeclarationsDefaults)
{
    const std::vector<preview::Preset>& presets = preview::presets();
    ASSERT_EQ(presets.size(), 6u);
    EXPECT_EQ(presets.front().name, "default");
    EXPECT_TRUE(same_values(presets.front().values, preview::declared_defaults()));
    EXPECT_EQ(preview::preset_names(), "default, velvet, satin, felt, denim, matte");
    const preview::Preset* velvet = preview::preset_named("velvet");
    ASSERT_NE(velvet, nullptr);
    EXPECT_EQ(velvet->values.retro_spread, 0.12f);
    EXPECT_EQ(velvet->values.ambient_scale.a, 1.0f) << "left out: the declared default";
    EXPECT_EQ(velvet->look.rfind("deep pile:", 0), 0u) << velvet->look;
    EXPECT_EQ(preview::preset_named("Velvet"), nullptr);
}

// Each preset written as --print-mi writes it, and as its flags, reads back to its bits.
TEST(Presets, WrittenAsInstanceAndFlagsReadBackToTheSameBits)
{
    for (const preview::Preset& preset : preview::presets()) {
        SCOPED_TRACE(preset.name);
        preview::MaterialSettings material;
        material.values = preset.values;
        const napsheen::mi::SceneFile scene =
            napsheen::mi::parse_scene(preview::material_text(material, preset.name), "printed");
        ASSERT_EQ(scene.instances.size(), 1u);
        EXPECT_TRUE(same_values(preview::instance_material(scene.instances.front(), "printed").values, preset.values));

        napSheen_params flags = preview::declared_defaults();
        for (int field = 0; field < napsheen::host::kFieldCount; ++field) {
            if (!preview::is_parameter(field))
                continue;
            const std::string text = preview::flag_value_text(preview::get_field(preset.values, field));
            preview::set_field(flags, field, preview::parse_field_value(field, text, "--x"));
        }
        EXPECT_TRUE(same_values(flags, preset.values));
    }
}

TEST(Declaration, GivesEachFieldItsHelpAndLimits)
{
    EXPECT_EQ(preview::parameter_help(Field::retro_weight),
              "weight of the retro-reflective sheen, the light arriving from behind the viewer (0 to 1, at least 0)");
    EXPECT_EQ(preview::declared_parameter(Field::light_mode).label, "Light list");

    napSheen_params values = preview::declared_defaults();
    EXPECT_FALSE(preview::declared_limit_problem(values));
    values.light_mode = 3;
    const std::optional<preview::FieldProblem> above = preview::declared_limit_problem(values);
    ASSERT_TRUE(above);
    EXPECT_EQ(above->field, Field::light_mode);
    EXPECT_EQ(above->message, "3 is above the declared maximum 2");
    values.retro_weight = -0.5f; // an earlier field comes first
    ASSERT_TRUE(preview::declared_limit_problem(values));
    EXPECT_EQ(preview::declared_limit_problem(values)->field, Field::retro_weight);
}

TEST(Fields, AreNamedAsFlagsAndAssignments)
{
    EXPECT_EQ(preview::field_flag(Field::diffuse_color), "--diffuse-color");
    EXPECT_EQ(preview::parameter_field("horizon-exponent"), Field::horizon_exponent);
    EXPECT_EQ(preview::parameter_field("horizon_exponent"), Field::horizon_exponent);
    EXPECT_EQ(preview::parameter_field("light_count"), -1) << "the host's layout is not a parameter";
    const preview::FieldAssignment assignment =
        preview::parse_field_assignment("retro_spread=0:1:3", "--sweep", "FIELD=FROM:TO:N");
    EXPECT_EQ(assignment.field, Field::retro_spread);
    EXPECT_EQ(assignment.rest, "0:1:3");
    EXPECT_EQ(preview::flag_value_text(miColor{0.5f, 0.25f, 1.0f, 1.0f}), "0.5,0.25,1");
    EXPECT_EQ(preview::flag_value_text(miColor{0.5f, 0.25f, 1.0f, 0.5f}), "0.5,0.25,1,0.5");
}

} // namespace
} // namespace preview_test
