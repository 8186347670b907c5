/*
 * Builds a unit sphere as a grid of (rings+1) by (segments+1) vertices, running from the +y pole
 * down to the −y pole, with the seam column duplicated so that each ring closes. Positions are
 * unit vectors, so they serve as normals too. Each grid quad becomes two triangles, except in the
 * pole rows, where the half that collapses onto the pole is left out.
 */
#include "sphere_mesh.h"

#include <cmath>
#include <stdexcept>

#include "directions.h"

namespace napsheen::convert {

SphereMesh sphere_mesh(int segments, int rings)
{
    // 65536 is the limit of 16-bit indices: 64 segments and 32 rings give 65 × 33 = 2145 vertices.
    if (segments < 3 || rings < 2 || (segments + 1) * (rings + 1) > 65536)
        throw std::invalid_argument("sphere_mesh: 3 or more segments, 2 or more rings, at most 65536 vertices");
    SphereMesh mesh;
    for (int ring = 0; ring <= rings; ++ring) {
        const double theta = kPi * ring / rings; // from +y down
        for (int segment = 0; segment <= segments; ++segment) {
            const double phi = 2.0 * kPi * segment / segments;
            const double x = std::sin(theta) * std::sin(phi), y = std::cos(theta), z = std::sin(theta) * std::cos(phi);
            // The poles and the seam exactly, so the normals are unit length in float.
            mesh.positions.push_back(ring == 0 || ring == rings ? 0.0f : static_cast<float>(x));
            mesh.positions.push_back(ring == 0 ? 1.0f : ring == rings ? -1.0f : static_cast<float>(y));
            mesh.positions.push_back(ring == 0 || ring == rings ? 0.0f : static_cast<float>(z));
        }
    }
    const auto vertex = [segments](int ring, int segment) {
        // Indices are row-major; a row holds segments+1 vertices because of the duplicated seam.
        return static_cast<std::uint16_t>(ring * (segments + 1) + segment);
    };
    for (int ring = 0; ring < rings; ++ring)
        for (int segment = 0; segment < segments; ++segment) {
            const std::uint16_t a = vertex(ring, segment), b = vertex(ring + 1, segment),
                                c = vertex(ring + 1, segment + 1), d = vertex(ring, segment + 1);
            // In ring 0, a and d are both the north pole, so the triangle a, b, d would be
            // degenerate.
            if (ring != 0)
                mesh.indices.insert(mesh.indices.end(), {a, b, d});
            // In the last ring, b and c are both the south pole, so the triangle d, b, c would be
            // degenerate.
            if (ring != rings - 1)
                mesh.indices.insert(mesh.indices.end(), {d, b, c});
        }
    return mesh;
}

} // namespace napsheen::convert
