// Linear RGB radiance and reflectance values of the renderer.
#ifndef NAPSHEEN_PREVIEW_RGB_H
#define NAPSHEEN_PREVIEW_RGB_H

#include "mi_host.h"

namespace preview {

// Channels are unbounded floats, never clamped to [0, 1]; a default Rgb is black.
struct Rgb {
    float r = 0.0f, g = 0.0f, b = 0.0f;
};

inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Rgb operator*(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }
inline Rgb& operator+=(Rgb& a, Rgb b) { return a = a + b; }
// Weights a by 1 - t and b by t: t = 0.25 gives 0.75 a + 0.25 b, and t outside [0, 1]
// extrapolates.
inline Rgb lerp(Rgb a, Rgb b, float t) { return a * (1.0f - t) + b * t; }
inline bool is_black(Rgb c) { return c.r == 0.0f && c.g == 0.0f && c.b == 0.0f; }

inline miColor to_mi(Rgb c, float alpha = 1.0f) { return {c.r, c.g, c.b, alpha}; }
// The alpha is dropped; to_mi gives 1 back unless told otherwise.
inline Rgb from_mi(const miColor& c) { return {c.r, c.g, c.b}; }

} // namespace preview

#endif
