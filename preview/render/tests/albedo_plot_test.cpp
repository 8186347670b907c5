// The albedo plot of any material: whatever the albedo (ordinary, huge,
// negative, not finite), the plot is drawn with the same bounded work, with
// no undefined behaviour (the sanitizer build runs these), and still shows
// the curves and the line albedo = 1.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include "image/text.h"
#include "render/albedo.h"

namespace preview_test {
namespace {

using preview::AlbedoRow;

// A flat albedo of `value` in every channel at every view angle but the
// last, which has `last`.
std::vector<AlbedoRow> rows_of(float value, float last)
{
    std::vector<AlbedoRow> rows;
    for (int angle = 0; angle <= 90; angle += 5)
        rows.push_back({angle, angle == 90 ? preview::Rgb{last, last, last} : preview::Rgb{value, value, value}});
    return rows;
}

struct PlotCase {
    const char* name;
    float value, last;
};

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

const PlotCase kPlots[] = {
    {"ordinary", 0.4f, 0.45f},
    {"above_one", 1.7f, 2.5f},
    {"large", 1e5f, 1e5f},
    {"very_large", 1e8f, 3e8f},
    {"largest_float", FLT_MAX, FLT_MAX},
    {"negative", -0.5f, 0.3f},
    {"hugely_negative", -1e30f, 0.5f},
    {"negative_and_positive_extremes", -FLT_MAX, FLT_MAX},
    {"infinite_and_nan", kInf, kNan},
    {"tiny", 1e-30f, 0.0f},
};

class AlbedoPlot : public ::testing::TestWithParam<PlotCase> {};

TEST_P(AlbedoPlot, DrawsAnyAlbedoWithBoundedTicks)
{
    const PlotCase& c = GetParam();
    const std::vector<AlbedoRow> rows = rows_of(c.value, c.last);
    const preview::Image plot = preview::albedo_plot(rows, preview::default_font_path());
    ASSERT_EQ(plot.width, 640);
    ASSERT_EQ(plot.height, 400);
    // The curves show within the axes: the three channels are equal, so the
    // blue one, drawn last, covers the others (the legend above is blue too).
    bool curve = false;
    for (int y = 40; y <= 350 && !curve; ++y)
        for (int x = 60; x <= 620 && !curve; ++x) {
            const preview::Rgb p = plot.rgb(x, y);
            curve = p.b > 0.9f && p.r < 0.3f && p.g < 0.5f;
        }
    EXPECT_TRUE(curve || !std::isfinite(c.value)) << "no curve";

    const preview::AlbedoAxis axis = preview::albedo_axis(rows);
    EXPECT_GE(axis.ticks, 2);
    EXPECT_LE(axis.ticks, preview::AlbedoAxis::kMostTicks);
    EXPECT_TRUE(std::isfinite(axis.top) && axis.top >= 1.0) << axis.top;
    EXPECT_TRUE(std::isfinite(axis.step) && axis.step > 0.0) << axis.step;
    const float largest = std::isfinite(c.value) ? std::fmax(c.value, c.last) : 1.0f;
    EXPECT_GE(axis.top, static_cast<double>(largest)) << "the axis leaves the largest albedo out";
}

INSTANTIATE_TEST_SUITE_P(Values, AlbedoPlot, ::testing::ValuesIn(kPlots),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(AlbedoAxis, OrdinaryAlbedosKeepTheirAxis)
{
    // Up to 1: 0 to 1.2 by 0.2; up to 2.5: to 2.8 by 0.5, as the plot has always drawn them.
    const preview::AlbedoAxis low = preview::albedo_axis(rows_of(0.4f, 0.45f));
    EXPECT_DOUBLE_EQ(low.top, 1.2000000476837158);
    EXPECT_DOUBLE_EQ(low.step, 0.2);
    EXPECT_EQ(low.ticks, 7);
    const preview::AlbedoAxis high = preview::albedo_axis(rows_of(1.7f, 2.5f));
    EXPECT_DOUBLE_EQ(high.step, 0.5);
    EXPECT_EQ(high.ticks, 6);
}

} // namespace
} // namespace preview_test
