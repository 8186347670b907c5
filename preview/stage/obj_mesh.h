// A user's model from a Wavefront OBJ file (read with tinyobjloader), as a
// triangle mesh: polygons split into triangles, the file's normals where
// every corner has one, smooth normals computed otherwise; the file's texture
// coordinates (vt) where every corner has one. Materials are not read.
#ifndef NAPSHEEN_PREVIEW_OBJ_MESH_H
#define NAPSHEEN_PREVIEW_OBJ_MESH_H

#include <cstdint>
#include <string>

#include "stage/mesh.h"

namespace preview {

// Caps on what a model may hold, so a wrong file fails at once instead of
// exhausting memory.
inline constexpr std::uintmax_t kMostObjBytes = 512ull << 20;
inline constexpr std::size_t kMostObjTriangles = 8u << 20;

// Failure naming the file and the problem: missing, empty, too large, not
// an OBJ text, a vertex that is not a finite number, a face with a vertex
// that does not exist, or no triangle with an area.
Mesh read_obj_mesh(const std::string& path);

} // namespace preview

#endif
