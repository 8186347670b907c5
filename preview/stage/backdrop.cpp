#include "stage/backdrop.h"

#include <cmath>

#include "util/sampling.h"

namespace preview {

namespace {

constexpr float kHalfWidth = 30.0f; // across, either side of the cloth
constexpr float kFront = 30.0f;     // the floor's reach towards the camera
constexpr float kCurveStart = 3.5f; // behind the cloth, where the floor starts to curve up
constexpr float kCurveRadius = 4.0f;
constexpr float kWallTop = 30.0f;
constexpr int kCurveSteps = 48;

struct ProfilePoint {
    float z, y;
    float normal_z, normal_y;
};

// The sweep's cross-section from the front of the floor to the top of the wall.
ProfilePoint sweep_profile(int i)
{
    if (i == 0)
        return {kFront, 0.0f, 0.0f, 1.0f};
    if (i == kCurveSteps + 2)
        return {-kCurveStart - kCurveRadius, kWallTop, 1.0f, 0.0f};
    const float turn = 0.5f * kPi * static_cast<float>(i - 1) / kCurveSteps;
    return {-kCurveStart - kCurveRadius * std::sin(turn), kCurveRadius * (1.0f - std::cos(turn)), std::sin(turn),
            std::cos(turn)};
}

} // namespace

Mesh backdrop_mesh(Backdrop backdrop)
{
    if (backdrop == Backdrop::none)
        return {};
    const int rows = backdrop == Backdrop::sweep ? kCurveSteps + 2 : 1;
    const auto profile = [backdrop](int row) {
        return backdrop == Backdrop::sweep ? sweep_profile(row)
                                           : ProfilePoint{row == 0 ? kFront : -kFront, 0.0f, 0.0f, 1.0f};
    };
    Mesh mesh = grid_mesh(1, rows, false, [&](int column, int row) {
        const ProfilePoint p = profile(row);
        return Vec3{column == 0 ? -kHalfWidth : kHalfWidth, p.y, p.z};
    });
    for (int row = 0; row <= rows; ++row) {
        const ProfilePoint p = profile(row);
        mesh.normals.push_back({0.0f, p.normal_y, p.normal_z});
        mesh.normals.push_back({0.0f, p.normal_y, p.normal_z});
    }
    return mesh;
}

} // namespace preview
