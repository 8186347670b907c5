// The settings the command line shares with the page: each row's flag takes
// back the value it shows, every row is a flag of the command line, and a
// refused value names its row.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "command_line/settings.h"
#include "material/presets.h"

namespace preview_test {
namespace {

using preview::Options;
using preview::Setting;

// What a row sets, compared through every row's own text of it.
std::vector<std::string> shown(const Options& options)
{
    // One "name=value" text per row, in table order, so two options compare equal exactly when
    // every row shows the same value.
    std::vector<std::string> texts;
    for (const Setting& row : preview::settings())
        texts.push_back(row.name + "=" + row.current(options));
    return texts;
}

TEST(Settings, EachRowTakesBackTheValueItShows)
{
    for (const Setting& row : preview::settings()) {
        SCOPED_TRACE(row.name);
        // Fresh defaults for each row, so no row's value leaks into the next row's check.
        Options options = preview::default_options();
        const std::string text = row.current(options);
        if (text.empty())
            continue; // a default that no text gives: the distance that fills the frame, no model
        const std::vector<std::string> before = shown(options);
        // The row is matched by address, so exactly this one row receives its own text and every
        // other row is left alone.
        preview::apply_settings(options, [&](const Setting& r) { return &r == &row ? &text : nullptr; });
        // Every row's text is compared, not only this row's, so a row that also disturbs another
        // setting fails here.
        EXPECT_EQ(shown(options), before);
    }
}

TEST(Settings, EveryRowIsAFlagOfTheCommandLine)
{
    std::vector<std::string> arguments;
    for (const Setting& row : preview::settings())
        if (!row.current(preview::default_options()).empty())
            arguments.push_back("--" + row.name + "=" + row.current(preview::default_options()));
    const std::optional<Options> parsed = preview::parse_arguments(arguments);
    ASSERT_TRUE(parsed);
    // Passes only if each row's name is a command-line flag that takes the value it shows and
    // leads back to the defaults.
    EXPECT_EQ(shown(*parsed), shown(preview::default_options()));
    EXPECT_FALSE(parsed->preset.empty()) << "the preset given is remembered";
}

TEST(Settings, NamesAreUniqueAndThePageKnowsItsControls)
{
    std::vector<std::string> names;
    for (const Setting& row : preview::settings()) {
        SCOPED_TRACE(row.name);
        // Compares each name against all earlier ones, so any duplicate is reported at the later
        // row.
        for (const std::string& name : names)
            EXPECT_NE(name, row.name) << "two rows of one name";
        names.push_back(row.name);
        EXPECT_FALSE(row.description.empty());
        if (!row.page)
            continue;
        const preview::Widget widget = row.page->widget;
        if (widget == preview::Widget::choice || widget == preview::Widget::names) {
            // Only the preset row may offer an empty list of choices.
            EXPECT_TRUE(!row.page->choices.empty() || row.name == "preset") << "a choice without choices";
        } else if (row.field < 0) {
            EXPECT_LT(row.page->low, row.page->high);
        }
    }
    // The material's fields and the preset are on the page; the files a run
    // reads are a choice the server fills in, which names no path.
    EXPECT_TRUE(preview::setting_named("retro-spread")->page);
    EXPECT_TRUE(preview::setting_named("preset")->page);
    for (const char* file : {"mesh", "environment"}) {
        ASSERT_TRUE(preview::setting_named(file)->page) << file;
        // A file row's page offers only kNoFile, never a path.
        EXPECT_EQ(preview::setting_named(file)->page->choices, preview::kNoFile) << file;
    }
}

struct Refused {
    const char* name;
    const char* text;
    const char* says;
};

void PrintTo(const Refused& r, std::ostream* out) { *out << r.name << "=" << r.text; }

class RefusedValues : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedValues, NameTheirRow)
{
    const Refused& r = GetParam();
    // Held in a local string so that the pointer returned by the lambda stays valid for the whole
    // apply_settings call.
    const std::string text = r.text;
    Options options = preview::default_options();
    try {
        preview::apply_settings(options, [&](const Setting& row) { return row.name == r.name ? &text : nullptr; });
        // Reached only if the value was accepted.
        FAIL() << "taken";
    } catch (const preview::SettingFailure& failure) {
        // The failure must carry the row's name ("retro-spread"), not the flag ("--retro-spread").
        EXPECT_EQ(failure.setting, r.name);
        // A substring match, so the full message may say more than `says`.
        EXPECT_NE(std::string(failure.what()).find(r.says), std::string::npos) << failure.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, RefusedValues,
    ::testing::Values(Refused{"retro-spread", "abc", "--retro-spread: 'abc' is not a finite number"},
                      Refused{"diffuse-color", "0.5,0.2", "is not a colour"},
                      Refused{"preset", "tweed", "is not a preset (default, velvet"},
                      Refused{"shape", "teapot", "--shape: 'teapot' is not a shape (cloth, sphere or cushion)"},
                      Refused{"backdrop", "wall", "is not a backdrop (sweep, floor or none)"},
                      Refused{"key", "spot", "is not a light type (area, point, distant or off)"},
                      Refused{"key-color", "1,1,1,1", "lights have no alpha"},
                      Refused{"camera-elevation", "90", "it must be from -10 to 89 degrees"},
                      Refused{"fov", "4", "it must be from 5 to 120 degrees"},
                      Refused{"distance", "0.4", "it must be from 0.5 to 1000"},
                      Refused{"size", "9000", "at most 8192"},
                      Refused{"spp", "4097", "at most 4096"},
                      Refused{"area-samples", "0", "it must be 1 or more"},
                      Refused{"environment-samples", "1025", "is too many; at most 1024"},
                      Refused{"light-size", "0", "it must be above 0"},
                      Refused{"sky", "-1", "0 turns the sky off"},
                      Refused{"mesh", "", "the path is empty"},
                      Refused{"lights", "key,,rim", "a comma-separated list of light names"}),
    [](const auto& row) {
        // Each non-alphanumeric character becomes '_', as test names require: "camera-elevation"
        // with "90" becomes "camera_elevation_90", and "mesh" with "" becomes "mesh_".
        std::string name = std::string(row.param.name) + "_" + row.param.text;
        for (char& c : name)
            if (std::isalnum(static_cast<unsigned char>(c)) == 0)
                c = '_';
        return name;
    });

// The preset is the base: a field given with it overrides it, whatever the order given.
TEST(Settings, ThePresetUnderliesTheFields)
{
    const std::string velvet = "velvet", spread = "0.7";
    Options options = preview::default_options();
    // Both texts are given together; apply_settings follows the table's order, so the preset is
    // applied first no matter how the lambda answers.
    preview::apply_settings(options, [&](const Setting& row) {
        return row.name == "retro-spread" ? &spread : row.name == "preset" ? &velvet : nullptr;
    });
    // The field given overrides the preset's value.
    EXPECT_EQ(options.material.values.retro_spread, 0.7f);
    // A field left ungiven keeps velvet's value rather than the default preset's.
    EXPECT_EQ(options.material.values.horizon_exponent, preview::preset_named("velvet")->values.horizon_exponent);
    EXPECT_EQ(options.preset, "velvet");
}

} // namespace
} // namespace preview_test
