// Linear RGB in double precision: the converter's colours and radiances.
#ifndef NAPSHEEN_CONVERT_COLOR3_H
#define NAPSHEEN_CONVERT_COLOR3_H

#include <algorithm>

namespace napsheen::convert {

struct Color3 {
    double r = 0.0, g = 0.0, b = 0.0;

    double& operator[](int channel) { return channel == 0 ? r : channel == 1 ? g : b; }
    double operator[](int channel) const { return channel == 0 ? r : channel == 1 ? g : b; }
};

inline Color3 operator+(const Color3& a, const Color3& b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Color3 operator-(const Color3& a, const Color3& b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline Color3 operator*(const Color3& a, double s) { return {a.r * s, a.g * s, a.b * s}; }
inline Color3 operator*(const Color3& a, const Color3& b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }

inline double max_component(const Color3& c) { return std::max({c.r, c.g, c.b}); }
inline double min_component(const Color3& c) { return std::min({c.r, c.g, c.b}); }

// Rec. 709 luminance of linear RGB.
inline double luminance(const Color3& c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }

inline double squared_norm(const Color3& c) { return c.r * c.r + c.g * c.g + c.b * c.b; }

} // namespace napsheen::convert

#endif
