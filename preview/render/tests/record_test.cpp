// The host's side of a shading call: the record laid out as the declaration
// lays it out, its connection words, and the albedo measured through the
// library whatever light list the material names.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "material/presets.h"
#include "render/albedo.h"
#include "render/shader_record.h"

namespace preview_test {
namespace {

using napsheen::host::Field;
using napsheen::host::kRecordFields;

TEST(ShaderRecord, LaysOutTheFieldsTheLightsAndTheConnectionWords)
{
    napSheen_params values{};
    values.retro_spread = 0.25f;
    values.light_mode = 2;
    values.light_offset = 7; // the host's own layout replaces these
    values.light_count = 9;
    const preview::ShaderRecord record(values, {3, 1, 2}, {Field::diffuse_color, Field::retro_spread});
    const napSheen_params* params = record.params();
    EXPECT_EQ(params->retro_spread, 0.25f);
    EXPECT_EQ(params->light_mode, 2);
    EXPECT_EQ(params->light_offset, 0);
    ASSERT_EQ(params->light_count, 3);
    const miTag* const lights = params->lights; // the storage the host laid out, beyond the declared one element
    EXPECT_EQ(lights[0], 3u);
    EXPECT_EQ(lights[2], 2u);

    // Every field's connection word lies connection_offset bytes past it: set for the connected ones.
    const int offset = record.call()->connection_offset;
    ASSERT_GE(offset, static_cast<int>(offsetof(napSheen_params, lights) + 3 * sizeof(miTag)));
    for (int field = 0; field < napsheen::host::kFieldCount; ++field) {
        const char* at = reinterpret_cast<const char*>(params) + kRecordFields[field].offset;
        miInteger word = 0;
        std::memcpy(&word, at + offset, sizeof word);
        const bool connected = field == Field::diffuse_color || field == Field::retro_spread;
        EXPECT_EQ(word != 0, connected) << kRecordFields[field].name;
        EXPECT_EQ(record.field_at(at), field);
    }
}

TEST(ShaderRecord, HasNoConnectionWordsWhenNothingIsConnected)
{
    const preview::ShaderRecord record(napSheen_params{}, {}, {});
    EXPECT_EQ(record.call()->connection_offset, 0);
    EXPECT_EQ(record.params()->light_count, 0);
}

// The albedo is measured under a white environment, the stage's lights
// left behind: a light list naming them measures as the whole list does.
TEST(Albedo, MeasuresWhateverLightsTheMaterialLists)
{
    const preview::LoadedShader shader(NAPSHEEN_LIBRARY_PATH);
    preview::MaterialSettings listed;
    listed.values = preview::presets().front().values;
    const std::vector<preview::AlbedoRow> all = preview::directional_albedo(listed, shader);
    listed.lights = std::vector<std::string>{"key", "rim"};
    const std::vector<preview::AlbedoRow> named = preview::directional_albedo(listed, shader);
    ASSERT_EQ(all.size(), named.size());
    ASSERT_EQ(all.size(), 19u); // 0 to 90 degrees in steps of 5
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].albedo.r, named[i].albedo.r);
        EXPECT_EQ(all[i].albedo.g, named[i].albedo.g);
        EXPECT_GT(all[i].albedo.r, 0.0f);
        EXPECT_TRUE(std::isfinite(all[i].albedo.b));
    }
}

} // namespace
} // namespace preview_test
