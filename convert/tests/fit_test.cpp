// The fit: exact where the target can be exact, the errors of the presets as
// an independent measurement found them, weighed to a studio's lights when
// asked, the same bits every run, and its flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "conversion.h"
#include "fit.h"
#include "source_material.h"
#include "targets.h"

namespace napsheen::convert {
namespace {

const std::string kPresets = std::string(NAPSHEEN_CONVERT_TEST_WORK) + "/presets.mi";

SourceInstance preset(const std::string& name)
{
    static const NapSheenDeclaration declaration = read_declaration(NAPSHEEN_DECLARATION);
    return read_instances(kPresets, declaration, {name}).front();
}

bool has_flag(const std::vector<Flag>& flags, const std::string& key)
{
    return std::any_of(flags.begin(), flags.end(), [&](const Flag& f) { return f.key == key; });
}

// A target's own look, rendered by its own model, is found again.
TEST(Fit, FindsATargetsOwnLookAgain)
{
    struct Look {
        Color3 base, sheen;
        double roughness = 0.0;
    };
    const Look looks[] = {
        {{0.3, 0.1, 0.05}, {0.8, 0.4, 0.2}, 0.5},
        {{0.02, 0.03, 0.2}, {0.1, 0.2, 0.9}, 0.8},
        {{0.5, 0.5, 0.5}, {0.2, 0.2, 0.2}, 0.3},
        {{0.0, 0.4, 0.1}, {0.0, 0.0, 0.0}, 0.5},
    };
    const SampleSet samples = hemisphere_samples(4000);
    for (const TargetModel& model : target_models())
        for (const Look& look : looks) {
            SCOPED_TRACE(testing::Message() << model.key << ", roughness " << look.roughness);
            std::vector<Color3> wanted;
            for (const Sample& s : samples)
                wanted.push_back(reflected(model.terms(look.roughness, s.directions), look.base, look.sheen));
            const SheenFit fit = fit_to(model.terms, samples, wanted);
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(fit.base_color[c], look.base[c], 2e-3);
                EXPECT_NEAR(fit.sheen_color[c], look.sheen[c], 2e-3);
            }
            if (max_component(look.sheen) > 0.0) {
                EXPECT_NEAR(fit.roughness, look.roughness, 5e-3);
            }
        }
}

// Relative RMS errors over 30,000 (view, light) pairs as two measurements
// outside the project found them (a prototype for the presets before
// default, denim and satin were first retuned; a second fit, written without
// this converter's code, for that retune): felt 0.05-0.06, velvet
// 0.65-0.68, matte exact in every target. Its glTF figures follow glTF's
// reference sheen; this converter's follow three.js's rendering of it, which
// the second measurement, given three.js's terms, matched within 0.4 %.
// default, satin and denim have been retuned since (a deep red body under a
// tight rim, a champagne weave that does not clip, a darker indigo); the
// second fit, run again on them, found default 0.587-0.611, satin
// 0.301-0.327 and denim 0.195-0.234 over the three targets, within 0.2 % of
// this converter's figures. Their bands keep a margin of at least 0.02
// either side, as the others have.
TEST(Fit, PresetErrorsAgreeWithAnIndependentMeasurement)
{
    struct Band {
        const char* preset = nullptr;
        double low = 0.0, high = 0.0;
    };
    const Band bands[] = {
        {"felt", 0.04, 0.08},    {"denim", 0.17, 0.26}, {"default", 0.56, 0.64},
        {"satin", 0.28, 0.35},   {"velvet", 0.62, 0.70}, {"matte", 0.0, 1e-4},
    };
    for (const Band& band : bands) {
        const Conversion conversion = convert_instance(preset(band.preset), FitSettings{});
        for (const TargetResult& r : conversion.targets) {
            SCOPED_TRACE(testing::Message() << band.preset << ", " << r.model->key);
            EXPECT_GE(r.error, band.low);
            EXPECT_LE(r.error, band.high);
        }
    }
    const Conversion matte = convert_instance(preset("matte"), FitSettings{});
    for (const TargetResult& r : matte.targets) {
        SCOPED_TRACE(r.model->key);
        EXPECT_NEAR(r.fit.base_color.r, 0.11, 1e-4);
        EXPECT_NEAR(r.fit.base_color.g, 0.006, 1e-5);
        EXPECT_EQ(max_component(r.fit.sheen_color), 0.0);
        EXPECT_EQ(r.grade->letter, 'A');
        EXPECT_TRUE(r.flags.empty());
    }
}

// Fitted to a sphere lit from the camera, a target matches that picture
// better than the fit over every direction does, and every direction worse.
TEST(Fit, StudioLightsWeighTheFit)
{
    const SourceInstance satin = preset("satin");
    FitSettings at_camera;
    at_camera.studio_lights = {{0.0, 0.0, 1.0}};
    const Conversion general = convert_instance(satin, FitSettings{});
    const Conversion studio = convert_instance(satin, at_camera);
    for (std::size_t i = 0; i < general.targets.size(); ++i) {
        SCOPED_TRACE(general.targets[i].model->key);
        EXPECT_LT(studio.targets[i].light_errors[0], 0.7 * general.targets[i].light_errors[0]);
        EXPECT_GT(studio.targets[i].stated_error, general.targets[i].stated_error);
        EXPECT_DOUBLE_EQ(studio.targets[i].error, studio.targets[i].light_errors[0]);
    }
}

TEST(Fit, SameInputSameBits)
{
    const SourceInstance denim = preset("denim");
    const Conversion a = convert_instance(denim, FitSettings{}), b = convert_instance(denim, FitSettings{});
    for (std::size_t i = 0; i < a.targets.size(); ++i) {
        EXPECT_EQ(std::memcmp(&a.targets[i].fit, &b.targets[i].fit, sizeof(SheenFit)), 0);
        EXPECT_EQ(a.targets[i].error, b.targets[i].error);
        EXPECT_EQ(a.targets[i].light_errors, b.targets[i].light_errors);
    }
}

// What an artist must be told: a base colour fitted to 0, and values at a bound.
TEST(Fit, FlagsZeroBaseAndBounds)
{
    const Conversion velvet = convert_instance(preset("velvet"), FitSettings{});
    EXPECT_TRUE(has_flag(result_for(velvet, TargetId::open_pbr).flags, "base_zero"));
    EXPECT_EQ(result_for(velvet, TargetId::open_pbr).fit.base_color.b, 0.0);

    // A sheen three times brighter than any target's: the fit ends at a bound
    // (MaterialX's layers spend sheen only where it does not darken the base more).
    SourceInstance bright = preset("default");
    bright.material.sheen_color = {3.0, 3.0, 3.0};
    const Conversion too_bright = convert_instance(bright, FitSettings{});
    for (const TargetResult& r : too_bright.targets) {
        SCOPED_TRACE(r.model->key);
        EXPECT_TRUE(has_flag(r.flags, "bound"));
        EXPECT_EQ(std::max(max_component(r.fit.sheen_color), max_component(r.fit.base_color)), 1.0);
    }
}

TEST(SampleSets, DrawTheStatedDistributions)
{
    const SampleSet stated = hemisphere_samples(20000);
    double view = 0.0, light = 0.0, weight = 0.0;
    for (const Sample& s : stated) {
        EXPECT_NEAR(dot(s.directions.to_viewer, s.directions.to_viewer), 1.0, 1e-12);
        EXPECT_GE(s.directions.view_cosine(), 0.0);
        view += s.weight * s.directions.view_cosine();
        light += s.weight * s.directions.light_cosine();
        weight += s.weight;
    }
    EXPECT_NEAR(weight, 1.0, 1e-9);
    EXPECT_NEAR(view, 2.0 / 3.0, 2e-3); // cosine-weighted: E[cos] = 2/3
    EXPECT_NEAR(light, 0.5, 2e-3);      // uniform: E[cos] = 1/2

    const SampleSet at_camera = sphere_under_light(0.0, 0.0, 100);
    EXPECT_NEAR(static_cast<double>(at_camera.size()), kPi / 4.0 * 100 * 100, 100.0);
    for (const Sample& s : at_camera)
        EXPECT_NEAR(s.directions.light_view_cosine(), 1.0, 1e-12);
    // 90 degrees to the camera's left lights the left half of the disc.
    const Vec3 left = light_direction(90.0, 0.0);
    EXPECT_NEAR(left.x, -1.0, 1e-12);
    EXPECT_NEAR(left.z, 0.0, 1e-12);
}

} // namespace
} // namespace napsheen::convert
