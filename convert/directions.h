// A view and a light direction at a surface point, in the frame of its
// normal: the normal is +z, both directions are unit vectors pointing away
// from the surface (towards the viewer, towards the light). Every model of
// the converter is isotropic, so this is all any of them reads.
#ifndef NAPSHEEN_CONVERT_DIRECTIONS_H
#define NAPSHEEN_CONVERT_DIRECTIONS_H

#include <cmath>

namespace napsheen::convert {

struct Vec3 {
    double x = 0.0, y = 0.0, z = 0.0;
};

inline Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(const Vec3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(const Vec3& a, const Vec3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline Vec3 normalized(const Vec3& a) { return a * (1.0 / std::sqrt(dot(a, a))); }

struct Directions {
    Vec3 to_viewer; // v
    Vec3 to_light;  // l

    double view_cosine() const { return to_viewer.z; }            // n.v
    double light_cosine() const { return to_light.z; }            // n.l
    double light_view_cosine() const { return dot(to_light, to_viewer); } // l.v
};

// The unit vector at `theta` from the normal and `phi` around it.
inline Vec3 direction_at(double theta, double phi)
{
    return {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
}

constexpr double kPi = 3.14159265358979323846;

} // namespace napsheen::convert

#endif
