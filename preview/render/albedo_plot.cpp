// The albedo plot: red, green and blue against the view angle, on axes that
// always show the line albedo = 1. Its work is the same for any albedo: a
// bounded number of ticks, and each curve clipped to the axes before it is
// drawn, so no value makes a line longer than the plot.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "image/text.h"
#include "render/albedo.h"

namespace preview {

namespace {

constexpr int kWidth = 640, kHeight = 400;
constexpr int kLeft = 60, kRight = 20, kTop = 40, kBottom = 50;
const Rgb kPaper{0.02f, 0.02f, 0.025f};
const Rgb kAxis{0.5f, 0.5f, 0.5f};
const Rgb kGrid{0.08f, 0.08f, 0.09f};
const Rgb kUnity{0.9f, 0.75f, 0.2f};
const Rgb kChannels[3] = {{0.95f, 0.15f, 0.1f}, {0.15f, 0.8f, 0.15f}, {0.2f, 0.35f, 1.0f}};

// Pixel positions of angles and of values within [0, top]: each within the
// plot, so every conversion to int is in range.
struct Axes {
    double top_value; // albedo at the top of the plot
    static int x(double angle) { return kLeft + static_cast<int>(std::lround(angle / 90.0 * (kWidth - kLeft - kRight))); }
    int y(double value) const
    {
        const double fraction = std::clamp(value / top_value, 0.0, 1.0); // callers clip; this keeps the int in range
        return kTop + static_cast<int>(std::lround((1.0 - fraction) * (kHeight - kTop - kBottom)));
    }
};

void blot(Image& image, int x, int y, int radius, Rgb color)
{
    fill_rect(image, x - radius, y - radius, 2 * radius + 1, 2 * radius + 1, color);
}

void line(Image& image, int x0, int y0, int x1, int y1, Rgb color, int dash = 0)
{
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) + 1;
    for (int i = 0; i <= steps; ++i) {
        if (dash > 0 && (i / dash) % 2 == 1)
            continue;
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        blot(image, x0 + static_cast<int>(std::lround(t * static_cast<float>(x1 - x0))),
            y0 + static_cast<int>(std::lround(t * static_cast<float>(y1 - y0))), 1, color);
    }
}

float channel(Rgb c, int k) { return k == 0 ? c.r : k == 1 ? c.g : c.b; }

// The part of the segment from (a0, v0) to (a1, v1) with values in [0, top];
// none when it lies wholly outside.
struct Segment {
    double a0, v0, a1, v1;
};
std::optional<Segment> clipped(Segment s, double top)
{
    double t0 = 0.0, t1 = 1.0;
    const double dv = s.v1 - s.v0;
    for (const auto& [bound, below] : {std::pair{0.0, true}, std::pair{top, false}}) {
        // Inside: v >= bound for the lower bound, v <= bound for the upper.
        const double start = below ? s.v0 - bound : bound - s.v0;
        const double change = below ? dv : -dv;
        if (change == 0.0) {
            if (start < 0.0)
                return std::nullopt;
            continue;
        }
        const double t = -start / change;
        if (change > 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (!(t0 <= t1))
        return std::nullopt;
    const double da = s.a1 - s.a0;
    return Segment{s.a0 + t0 * da, s.v0 + t0 * dv, s.a0 + t1 * da, s.v0 + t1 * dv};
}

// Up to 3 significant digits: "0.2", "1.5", "250", "2e+05".
std::string tick_text(double value, double step)
{
    char text[32];
    if (step < 1.0)
        std::snprintf(text, sizeof text, "%.1f", value);
    else
        std::snprintf(text, sizeof text, "%.3g", value);
    return text;
}

// 1, 2 or 5 times a power of ten: the least such step that is at least `least`.
double round_step(double least)
{
    const double power = std::pow(10.0, std::floor(std::log10(least)));
    for (const double multiple : {1.0, 2.0, 5.0, 10.0})
        if (multiple * power >= least)
            return multiple * power;
    return 10.0 * power;
}

} // namespace

AlbedoAxis albedo_axis(const std::vector<AlbedoRow>& rows)
{
    float largest = 1.0f;
    for (const AlbedoRow& row : rows)
        for (int k = 0; k < 3; ++k)
            if (std::isfinite(channel(row.albedo, k)))
                largest = std::max(largest, channel(row.albedo, k));
    AlbedoAxis axis;
    // A tenth of headroom, rounded up to a fifth; in double where float would overflow.
    const float scaled = largest * 1.1f * 5.0f;
    axis.top = std::isfinite(scaled) ? static_cast<double>(std::ceil(scaled) / 5.0f) : static_cast<double>(largest) * 1.1;
    if (axis.top <= 2.0)
        axis.step = 0.2;
    else if (axis.top <= 5.0)
        axis.step = 0.5;
    else
        axis.step = round_step(axis.top / (AlbedoAxis::kMostTicks - 1));
    axis.ticks = static_cast<int>((axis.top + 1e-4) / axis.step) + 1;
    return axis;
}

Image albedo_plot(const std::vector<AlbedoRow>& rows, const std::string& font_path)
{
    const AlbedoAxis axis = albedo_axis(rows);
    const Axes axes{axis.top};
    const TextRenderer text(font_path, 13);

    Image plot(kWidth, kHeight);
    fill_rect(plot, 0, 0, kWidth, kHeight, kPaper);
    for (int angle = 0; angle <= 90; angle += 15) {
        line(plot, axes.x(angle), axes.y(0.0), axes.x(angle), axes.y(axes.top_value), kGrid);
        const std::string label = std::to_string(angle);
        text.draw(plot, axes.x(angle) - text.width(label) / 2, axes.y(0.0) + 18, label, kAxis);
    }
    for (int tick = 0; tick < axis.ticks; ++tick) {
        const double at = tick * axis.step; // whole steps counted in an integer: a float counter drifts
        line(plot, axes.x(0.0), axes.y(at), axes.x(90.0), axes.y(at), kGrid);
        const std::string label = tick_text(at, axis.step);
        text.draw(plot, kLeft - 8 - text.width(label), axes.y(at) + 5, label, kAxis);
    }
    line(plot, axes.x(0.0), axes.y(0.0), axes.x(90.0), axes.y(0.0), kAxis);
    line(plot, axes.x(0.0), axes.y(0.0), axes.x(0.0), axes.y(axes.top_value), kAxis);
    line(plot, axes.x(0.0), axes.y(1.0), axes.x(90.0), axes.y(1.0), kUnity, 6);

    for (int k = 0; k < 3; ++k)
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const float a = channel(rows[i - 1].albedo, k), b = channel(rows[i].albedo, k);
            if (!std::isfinite(a) || !std::isfinite(b))
                continue;
            const std::optional<Segment> part =
                clipped({static_cast<double>(rows[i - 1].view_angle), static_cast<double>(a),
                         static_cast<double>(rows[i].view_angle), static_cast<double>(b)},
                        axes.top_value);
            if (part)
                line(plot, axes.x(part->a0), axes.y(part->v0), axes.x(part->a1), axes.y(part->v1), kChannels[k]);
        }

    text.draw(plot, kLeft, 24, "directional albedo under a white environment", {0.85f, 0.85f, 0.85f});
    const std::string axis_label = "view angle from the normal, degrees";
    text.draw(plot, (kWidth - text.width(axis_label)) / 2, kHeight - 10, axis_label, kAxis);
    text.draw(plot, axes.x(0.0) + 8, axes.y(1.0) - 6, "albedo 1", kUnity);
    int legend = kWidth - kRight;
    const char* const names[3] = {"blue", "green", "red"};
    for (int k = 2; k >= 0; --k) {
        legend -= text.width(names[2 - k]);
        text.draw(plot, legend, 24, names[2 - k], kChannels[k]);
        legend -= 12;
    }
    return plot;
}

} // namespace preview
