#include <cmath>

#include "stage/shapes.h"
#include "util/sampling.h"

namespace preview {

namespace {

constexpr float kHalfWidth = 1.2f;  // from the centre to a side's seam
constexpr float kHalfHeight = 0.42f; // each panel's rise above the seam at the centre
constexpr float kDrawIn = 0.09f;    // how far the seam is drawn in at the middle of a side
constexpr float kFullness = 3.0f;   // flatter top for larger values
constexpr float kBulge = 0.45f;     // the panel's rise near the seam: below 1, steep
constexpr float kTurn = 30.0f;      // degrees about the vertical

// A coordinate in [-1, 1], spaced closer towards the seam where the panel turns.
float towards_seam(int i, int n)
{
    return std::sin(0.5f * kPi * (2.0f * static_cast<float>(i) / static_cast<float>(n) - 1.0f));
}

float rise(float t) { return std::pow(std::fmax(0.0f, 1.0f - std::pow(std::fabs(t), kFullness)), kBulge); }

// One panel: `side` is 1 for the top, -1 for the bottom, which is wound the other way.
Mesh panel(float side)
{
    constexpr int kCells = 96;
    Mesh mesh = grid_mesh(kCells, kCells, false, [side](int column, int row) {
        const float x = towards_seam(column, kCells);
        const float z = towards_seam(side > 0.0f ? kCells - row : row, kCells);
        const float height = kHalfHeight * rise(x) * rise(z);
        return Vec3{kHalfWidth * x * (1.0f - kDrawIn * (1.0f - z * z)), kHalfHeight + side * height,
                    kHalfWidth * z * (1.0f - kDrawIn * (1.0f - x * x))};
    });
    // The panel's cover laid flat, seen from outside.
    add_grid_uvs(mesh, kCells, kCells, [side](int column, int row) {
        const float x = towards_seam(column, kCells);
        const float z = towards_seam(side > 0.0f ? kCells - row : row, kCells);
        return Point2{0.5f + 0.5f * x, 0.5f - 0.5f * side * z};
    });
    return mesh;
}

} // namespace

Mesh cushion_mesh()
{
    Mesh mesh = panel(1.0f);
    append(mesh, panel(-1.0f));
    compute_smooth_normals(mesh);
    place(mesh, {}, kTurn, 1.0f, {}); // a corner towards the camera
    return mesh;
}

} // namespace preview
