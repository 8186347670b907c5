// The material's directional albedo against the view angle: the light it
// reflects towards the viewer under a uniform white environment (radiance 1
// from every direction above the surface), through the library's own light
// loop. Ambient and indirect light are left out: only reflection counts.
#ifndef NAPSHEEN_PREVIEW_ALBEDO_H
#define NAPSHEEN_PREVIEW_ALBEDO_H

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "image/image.h"
#include "material/material.h"
#include "render/loaded_shader.h"

namespace preview {

struct AlbedoRow {
    int view_angle = 0; // degrees from the normal; 90 is grazing
    Rgb albedo;
};

// `stop`, asked before each view angle (a few tens of milliseconds each),
// ends the measure early with the rows so far: for a server whose client
// has gone or that is stopping.
std::vector<AlbedoRow> directional_albedo(const MaterialSettings& material, const LoadedShader& shader,
                                          const std::function<bool()>& stop = {});

// The table, one row per angle; rows above 1 are marked.
void print_albedo_table(const std::vector<AlbedoRow>& rows, std::ostream& out);

// One line naming where the albedo exceeds 1, or empty when it never does.
std::string albedo_warning(const std::vector<AlbedoRow>& rows);

// The plot's value axis: from 0 to `top`, `ticks` ticks a `step` apart.
// Whatever the albedo (any float, or none finite), it has at most
// kMostTicks, so the plot's work never depends on the material's values.
struct AlbedoAxis {
    static constexpr int kMostTicks = 11;
    double top = 1.2;
    double step = 0.2;
    int ticks = 7; // at 0, step, 2 step, ...
};
AlbedoAxis albedo_axis(const std::vector<AlbedoRow>& rows);

// The three channels against the view angle, with the line albedo = 1;
// each curve clipped to the axes (where an albedo is below 0 it is left out).
Image albedo_plot(const std::vector<AlbedoRow>& rows, const std::string& font_path);

} // namespace preview

#endif
