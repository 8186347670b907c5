// The models the converter fits with: the sheen distributions integrate as
// their papers say, the LTC lobe is a distribution, and napSheen's lobes are
// where the library's formula puts them.
#include <gtest/gtest.h>

#include <cmath>

#include "charlie_sheen.h"
#include "materialx_sheen.h"
#include "napsheen_model.h"
#include "sample_sets.h"
#include "targets.h"

namespace napsheen::convert {
namespace {

// The integral over the hemisphere of f(theta, phi) sin(theta), by the midpoint rule.
template <typename F>
double hemisphere_integral(F f, int steps = 1000)
{
    double sum = 0.0;
    const double d_theta = 0.5 * kPi / steps, d_phi = 2.0 * kPi / (2 * steps);
    for (int i = 0; i < steps; ++i)
        for (int j = 0; j < 2 * steps; ++j) {
            const double theta = (i + 0.5) * d_theta, phi = (j + 0.5) * d_phi;
            sum += f(theta, phi) * std::sin(theta) * d_theta * d_phi;
        }
    return sum;
}

// A microfacet distribution D(h) projects to 1: the integral of D (n.h) over h.
TEST(Models, CharlieDistributionsAreNormalised)
{
    for (double alpha : {0.1, 0.3, 0.6, 1.0}) {
        SCOPED_TRACE(alpha);
        const auto projected = [alpha](auto distribution) {
            return hemisphere_integral(
                [&](double theta, double) { return distribution(std::cos(theta), alpha) * std::cos(theta); }, 400);
        };
        EXPECT_NEAR(projected([](double c, double a) { return imageworks_sheen_distribution(c, a); }), 1.0, 1e-3);
        // three.js keeps sin^2 at least 2^-7, which adds a little near the normal.
        EXPECT_NEAR(projected([](double c, double a) { return charlie_distribution(a, c); }), 1.0, 5e-3);
    }
}

// The transformed clamped cosine keeps its integral, and the transform keeps
// z, so the lobe integrates to 1 over the hemisphere for every view and roughness.
TEST(Models, ZeltnerLobeIsADistribution)
{
    for (double view_cosine : {0.1, 0.5, 0.9, 1.0})
        for (double roughness : {0.1, 0.4, 0.8, 1.0}) {
            SCOPED_TRACE(testing::Message() << "view cosine " << view_cosine << ", roughness " << roughness);
            const Vec3 to_viewer = direction_at(std::acos(view_cosine), 0.0);
            const double total = hemisphere_integral(
                [&](double theta, double phi) {
                    return zeltner_ltc_lobe({to_viewer, direction_at(theta, phi)}, view_cosine, roughness);
                },
                300);
            EXPECT_NEAR(total, 1.0, 5e-3); // the midpoint rule on the sharpest lobes
        }
}

// Where each of napSheen's terms shows, for the default preset's values.
TEST(Models, NapSheenLobesAreWhereTheFormulaPutsThem)
{
    NapSheenMaterial m;
    m.diffuse_color = {0.11, 0.006, 0.008};
    m.sheen_color = {0.6, 0.08, 0.065};
    m.retro_weight = 0.25;
    m.horizon_exponent = 5.0;
    m.retro_spread = 0.4;
    const double degrees = kPi / 180.0;
    struct Case {
        const char* what = nullptr;
        Directions d;
        double red = 0.0;
    };
    const Case cases[] = {
        // diffuse 0.11, retro 0.6 * 0.25 * 1, horizon sine 0
        {"head-on: diffuse and the retro lobe's peak", {direction_at(0, 0), direction_at(0, 0)}, 0.11 + 0.15},
        // light along the normal, view at 60 deg: retro 0.6 * 0.25 * 0.5^2.5, horizon 0.6 * (sin 60)^5
        {"oblique view, light along the normal",
         {direction_at(60 * degrees, 0), direction_at(0, 0)},
         0.11 + 0.15 * std::pow(0.5, 2.5) + 0.6 * std::pow(std::sin(60 * degrees), 5.0)},
        // light at 90 deg from the view and 60 deg from the normal on the far side: no retro
        {"light across the view",
         {direction_at(30 * degrees, 0), direction_at(60 * degrees, kPi)},
         0.11 * 0.5 + 0.6 * 0.5 * std::pow(0.5, 5.0)},
        {"light below the horizon", {direction_at(0, 0), direction_at(100 * degrees, 0)}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(napsheen_reflected(m, c.d).r, c.red, 1e-12);
    }
}

// No target lets light through from behind the surface, and with no sheen
// every target is the Lambert base the fit takes it for.
TEST(Models, TargetsAreLambertWithoutSheenAndDarkFromBehind)
{
    const Directions behind{direction_at(0.3, 0.0), direction_at(1.7, 2.0)};
    const Directions lit{direction_at(1.2, 0.0), direction_at(0.7, 2.5)};
    for (const TargetModel& model : target_models()) {
        SCOPED_TRACE(model.key);
        const TargetTerms dark = model.terms(0.5, behind);
        EXPECT_EQ(dark.body, 0.0);
        EXPECT_EQ(dark.sheen, 0.0);
        EXPECT_NEAR(reflected(model.terms(0.5, lit), {0.2, 0.4, 0.6}, {}).g, 0.4 * lit.light_cosine(), 1e-12);
    }
}

// MaterialX's GLSL takes from open_pbr_surface's base what a specular layer
// of F90 1 reflects, even at specular_weight 0: up to a fifth at grazing
// view with the default specular_roughness 0.3, and no more than 5 % with
// the 1 the writer sets.
TEST(Models, OpenPbrBaseKeepsItsLightInMaterialXGlsl)
{
    for (double view_cosine : {0.02, 0.1, 0.3, 0.6, 1.0}) {
        SCOPED_TRACE(view_cosine);
        const Directions d{direction_at(std::acos(view_cosine), 0.0), direction_at(0.5, 1.0)};
        const double kept = open_pbr_materialx_glsl_terms(0.5, d).body / target_model(TargetId::open_pbr).terms(0.5, d).body;
        EXPECT_GE(kept, 0.95);
        EXPECT_LE(kept, 1.0);
    }
    EXPECT_GT(ggx_albedo_f90_part(0.1, 0.3 * 0.3), 0.2);
}

} // namespace
} // namespace napsheen::convert
