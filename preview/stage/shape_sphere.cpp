#include "stage/shapes.h"
#include "util/sampling.h"

namespace preview {

Mesh sphere_mesh()
{
    // Fine enough that the polygonal silhouette stays within a tenth of a
    // pixel at 1024 pixels across.
    constexpr int kAround = 160, kDown = 80;
    const Vec3 centre{0.0f, 1.0f, 0.0f};
    Mesh mesh = grid_mesh(kAround, kDown, true, [](int column, int row) {
        const float azimuth = -2.0f * kPi * static_cast<float>(column) / kAround; // outward-facing winding
        const float polar = kPi * static_cast<float>(row) / kDown;
        return Vec3{std::sin(polar) * std::sin(azimuth), std::cos(polar), std::sin(polar) * std::cos(azimuth)};
    });
    // Latitude and longitude, the image's top at the top, seen unmirrored from outside.
    add_grid_uvs(mesh, kAround, kDown, [](int column, int row) {
        return Point2{1.0f - static_cast<float>(column) / kAround, 1.0f - static_cast<float>(row) / kDown};
    });
    mesh.normals = mesh.positions; // unit directions from the centre
    for (Vec3& p : mesh.positions)
        p = p + centre;
    return mesh;
}

} // namespace preview
