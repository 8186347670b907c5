// The unit sphere the glTF files carry the material on, so that any glTF
// viewer shows it at once: positions and unit normals (32-bit floats), 16-bit
// triangle indices, counter-clockwise seen from outside; no triangle is
// degenerate (the poles' fans leave out the quads' collapsed halves).
#ifndef NAPSHEEN_CONVERT_SPHERE_MESH_H
#define NAPSHEEN_CONVERT_SPHERE_MESH_H

#include <cstdint>
#include <vector>

namespace napsheen::convert {

struct SphereMesh {
    std::vector<float> positions; // x, y, z per vertex; also the normals
    std::vector<std::uint16_t> indices;
};

// `segments` around (at least 3), `rings` from pole to pole (at least 2).
SphereMesh sphere_mesh(int segments, int rings);

} // namespace napsheen::convert

#endif
