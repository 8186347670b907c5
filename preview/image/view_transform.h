// Scene-linear light to what a display shows, for PNG output and the page:
// the exposure, in stops (each doubles the light), then a view transform
// chosen by name, then the sRGB transfer curve, rounded to 8 bits. EXR
// output stays scene-linear: neither the exposure nor the view applies to it.
//
//   standard  the plain sRGB curve: each channel clipped to [0, 1].
//   filmic    each channel as standard shows it up to 0.5, then a shoulder
//               0.5 + 0.5 s / (1 + s),  s = 2 (x - 0.5),
//             which meets that line at the same slope and approaches 1: a
//             channel reaches the top 8-bit code only at about 57, nearly 6
//             stops above standard's white, so highlights keep their
//             gradation. Per channel, so a very bright colour turns towards
//             white, as on film.
//   clipping  where values leave the display's range: the standard view's
//             brightness in grey, red where a channel passes 1 (which the
//             standard view clips) and blue where every channel falls below
//             the lowest 8-bit code (which shows black).
//
// A pixel with a NaN channel shows magenta in every view, so it cannot pass
// unseen. Charts (the albedo plot, a picture of differences) are drawn in
// display values and written with kChartDisplay.
#ifndef NAPSHEEN_PREVIEW_VIEW_TRANSFORM_H
#define NAPSHEEN_PREVIEW_VIEW_TRANSFORM_H

#include <array>
#include <cstdint>

#include "util/names.h"
#include "util/rgb.h"

namespace preview {

enum class View { standard, filmic, clipping };

inline constexpr Named<View> kViewNames[] = {
    {"standard", View::standard}, {"filmic", View::filmic}, {"clipping", View::clipping}};

struct Display {
    float exposure = 0.0f; // stops
    View view = View::filmic;
};

inline constexpr Display kChartDisplay{0.0f, View::standard};

// The most stops of exposure either way: 2^20 takes any render's values
// far past the display's range.
inline constexpr float kMostExposureStops = 20.0f;

float standard_curve(float linear); // to display-linear [0, 1]
float filmic_curve(float linear);   // to display-linear [0, 1)
uint8_t srgb_byte(float display_linear); // [0, 1] to an 8-bit sRGB code
std::array<uint8_t, 3> display_pixel(Rgb linear, const Display& display); // the whole chain, NaN included

} // namespace preview

#endif
