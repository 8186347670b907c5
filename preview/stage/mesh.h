// A triangle mesh with a normal at every vertex, and texture coordinates
// where it has them: the cloth's shapes, the backdrop and a user's OBJ model
// all come to the ray tracer as one of these.
#ifndef NAPSHEEN_PREVIEW_MESH_H
#define NAPSHEEN_PREVIEW_MESH_H

#include <array>
#include <cstdint>
#include <vector>

#include "util/sampling.h"
#include "util/vec3.h"

namespace preview {

using Triangle = std::array<uint32_t, 3>; // counter-clockwise seen from the side the normals face

struct Mesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals; // unit, one per position; empty until given or computed
    std::vector<Triangle> triangles;
    // Texture coordinates (u to the right, v up the image), indexed per
    // triangle corner as an OBJ's vt are, so that a seam, where one position
    // has two coordinates, stays sharp: one entry of uv_triangles per
    // triangle, or none for a mesh without coordinates.
    std::vector<Point2> uvs;
    std::vector<Triangle> uv_triangles;
};

struct Bounds {
    Vec3 low, high;
    Vec3 centre() const { return (low + high) * 0.5f; }
    Vec3 extent() const { return high - low; }
};

Bounds bounds(const Mesh& mesh);

// Smooth normals: each vertex's normal is the sum of its triangles' normals
// weighted by the angle at the vertex (so a fan of thin triangles does not
// outweigh one wide one). A vertex only on degenerate triangles gets +y.
void compute_smooth_normals(Mesh& mesh);

// Every position turned by `degrees` around the vertical axis through
// `pivot`, then scaled by `scale` about the pivot and moved by `offset`;
// normals turned alike.
void place(Mesh& mesh, Vec3 pivot, float degrees, float scale, Vec3 offset);

// Appends `part`, its indices shifted past the vertices already there. When
// only one of the two has texture coordinates, the other's triangles get
// (0, 0) at every corner.
void append(Mesh& mesh, const Mesh& part);

// Two triangles per cell of a grid of columns x rows cells, their corners
// `at(column, row)`, row by row.
template <class IndexAt>
std::vector<Triangle> grid_triangles(int columns, int rows, IndexAt at)
{
    std::vector<Triangle> triangles;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const uint32_t a = at(column, row), b = at(column + 1, row);
            const uint32_t c = at(column + 1, row + 1), d = at(column, row + 1);
            triangles.push_back({a, b, c});
            triangles.push_back({a, c, d});
        }
    return triangles;
}

// A grid of (columns + 1) x (rows + 1) vertices from `vertex(column, row)`,
// two triangles per cell, wound so that the cross product of the column and
// row directions is the front. With `wrap`, the last column joins the first.
template <class VertexAt>
Mesh grid_mesh(int columns, int rows, bool wrap, VertexAt vertex)
{
    Mesh mesh;
    const int across = wrap ? columns : columns + 1;
    for (int row = 0; row <= rows; ++row)
        for (int column = 0; column < across; ++column)
            mesh.positions.push_back(vertex(column, row));
    mesh.triangles = grid_triangles(columns, rows, [across](int column, int row) {
        return static_cast<uint32_t>(row * across + column % across);
    });
    return mesh;
}

// Texture coordinates for a mesh made by grid_mesh with the same columns and
// rows, `uv(column, row)` at each grid point. Columns run to `columns`
// inclusive whether the grid wraps or not, so a wrapped grid's seam keeps
// both its coordinates.
template <class UvAt>
void add_grid_uvs(Mesh& mesh, int columns, int rows, UvAt uv)
{
    mesh.uvs.clear();
    for (int row = 0; row <= rows; ++row)
        for (int column = 0; column <= columns; ++column)
            mesh.uvs.push_back(uv(column, row));
    mesh.uv_triangles = grid_triangles(columns, rows, [columns](int column, int row) {
        return static_cast<uint32_t>(row * (columns + 1) + column);
    });
}

} // namespace preview

#endif
