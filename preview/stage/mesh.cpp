/*
 * Works on triangle meshes: their bounding box, angle-weighted smooth normals, placing by turn,
 * scale and offset, and appending one mesh to another with the position and texture indices kept
 * in step.
 */
#include "stage/mesh.h"

#include <algorithm>
#include <cmath>

#include "util/sampling.h"

namespace preview {

Bounds bounds(const Mesh& mesh)
{
    // at(0) throws on an empty mesh instead of reading past the vector.
    Bounds box{mesh.positions.at(0), mesh.positions.at(0)};
    for (const Vec3& p : mesh.positions) {
        box.low = {std::min(box.low.x, p.x), std::min(box.low.y, p.y), std::min(box.low.z, p.z)};
        box.high = {std::max(box.high.x, p.x), std::max(box.high.y, p.y), std::max(box.high.z, p.z)};
    }
    return box;
}

namespace {

// The angle between the edges from a vertex to the other two, 0 for a degenerate corner.
float corner_angle(Vec3 to_b, Vec3 to_c)
{
    const float lengths = length(to_b) * length(to_c);
    if (!(lengths > 0.0f))
        return 0.0f;
    return std::acos(std::clamp(dot(to_b, to_c) / lengths, -1.0f, 1.0f));
}

} // namespace

void compute_smooth_normals(Mesh& mesh)
{
    std::vector<Vec3> sums(mesh.positions.size());
    for (const Triangle& t : mesh.triangles) {
        const Vec3 p[3] = {mesh.positions[t[0]], mesh.positions[t[1]], mesh.positions[t[2]]};
        // The cross product's length is twice the triangle's area; only its direction is used,
        // weighted by angle rather than area.
        const Vec3 face = cross(p[1] - p[0], p[2] - p[0]);
        const float area2 = length(face);
        // The negated test also skips a NaN length.
        if (!(area2 > 0.0f))
            continue;
        const Vec3 unit = face * (1.0f / area2);
        for (int k = 0; k < 3; ++k)
            sums[t[k]] += unit * corner_angle(p[(k + 1) % 3] - p[k], p[(k + 2) % 3] - p[k]);
    }
    mesh.normals.resize(mesh.positions.size());
    for (std::size_t i = 0; i < sums.size(); ++i) {
        const float l = length(sums[i]);
        mesh.normals[i] = l > 0.0f ? sums[i] * (1.0f / l) : Vec3{0.0f, 1.0f, 0.0f};
    }
}

void place(Mesh& mesh, Vec3 pivot, float degrees, float scale, Vec3 offset)
{
    const float radians = degrees * kPi / 180.0f;
    const float c = std::cos(radians), s = std::sin(radians);
    // A turn about y. Example: at 90 degrees, (1, 0, 0) becomes (0, 0, -1).
    const auto turn = [c, s](Vec3 v) { return Vec3{c * v.x + s * v.z, v.y, -s * v.x + c * v.z}; };
    for (Vec3& p : mesh.positions)
        p = pivot + turn(p - pivot) * scale + offset;
    for (Vec3& n : mesh.normals)
        n = turn(n);
}

namespace {

// A mesh without coordinates given one at (0, 0) for every corner.
void give_zero_uvs(Mesh& mesh)
{
    if (mesh.triangles.empty())
        return;
    // The index of the one (0, 0) entry, added after any coordinates already there.
    const auto zero = static_cast<uint32_t>(mesh.uvs.size());
    mesh.uvs.push_back({0.0f, 0.0f});
    mesh.uv_triangles.assign(mesh.triangles.size(), Triangle{zero, zero, zero});
}

} // namespace

void append(Mesh& mesh, const Mesh& part)
{
    // If either mesh has coordinates, the result must keep one uv triangle per triangle, so
    // whichever side lacks them gets zero coordinates first.
    if (!part.uv_triangles.empty() || !mesh.uv_triangles.empty()) {
        if (mesh.uv_triangles.empty())
            give_zero_uvs(mesh);
        Mesh with_uvs;
        const Mesh* source = &part;
        if (part.uv_triangles.empty()) {
            with_uvs.triangles = part.triangles;
            give_zero_uvs(with_uvs);
            source = &with_uvs;
        }
        // The uv indices are shifted past the existing coordinates, as positions are below.
        const auto uv_shift = static_cast<uint32_t>(mesh.uvs.size());
        mesh.uvs.insert(mesh.uvs.end(), source->uvs.begin(), source->uvs.end());
        for (const Triangle& t : source->uv_triangles)
            mesh.uv_triangles.push_back({t[0] + uv_shift, t[1] + uv_shift, t[2] + uv_shift});
    }
    // The shift is taken before the new positions are inserted.
    const auto shift = static_cast<uint32_t>(mesh.positions.size());
    mesh.positions.insert(mesh.positions.end(), part.positions.begin(), part.positions.end());
    mesh.normals.insert(mesh.normals.end(), part.normals.begin(), part.normals.end());
    for (const Triangle& t : part.triangles)
        mesh.triangles.push_back({t[0] + shift, t[1] + shift, t[2] + shift});
}

} // namespace preview
