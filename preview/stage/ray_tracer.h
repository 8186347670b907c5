// Ray casts against the stage's triangle meshes with Embree: the cloth and
// the backdrop. Built once per scene and then shared, read-only, by every
// rendering thread.
#ifndef NAPSHEEN_PREVIEW_RAY_TRACER_H
#define NAPSHEEN_PREVIEW_RAY_TRACER_H

#include <vector>

#include "stage/mesh.h"
#include "util/vec3.h"

// Embree's handles, so that only ray_tracer.cpp sees its headers.
struct RTCDeviceTy;
struct RTCSceneTy;

namespace preview {

struct Ray {
    Vec3 origin, dir; // dir is unit length
};

enum class Surface { none, cloth, backdrop };

struct Hit {
    Surface surface = Surface::none;
    float distance = 0.0f;
    Vec3 point;
    Vec3 normal;    // unit shading normal, interpolated from the vertices' normals
    Vec3 geometric; // unit normal of the triangle hit
    // Both normals are turned to face where the ray came from when the
    // triangle was hit from behind, as renderers do for two-sided surfaces.
    Point2 uv{0.0f, 0.0f}; // texture coordinates at the point; (0, 0) on a mesh without
};

// How the point moves on the triangle hit as each texture coordinate grows:
// the directions a texture's right and up run along the surface. Zero on a
// mesh without coordinates, or where a triangle's coordinates have no area.
struct UvFrame {
    Vec3 du, dv;
};

class RayTracer {
public:
    // The backdrop may be empty. Failure when Embree cannot build the scene
    // (out of memory, say).
    RayTracer(const Mesh& cloth, const Mesh& backdrop);
    ~RayTracer();
    RayTracer(const RayTracer&) = delete;
    RayTracer& operator=(const RayTracer&) = delete;

    // With `frame`, the texture coordinates' frame on the triangle hit too.
    Hit intersect(const Ray& ray, UvFrame* frame = nullptr) const;

    // Whether anything lies between origin and origin + dir * max_distance.
    bool occluded(Vec3 origin, Vec3 dir, float max_distance) const;

private:
    RTCDeviceTy* device_ = nullptr;
    RTCSceneTy* scene_ = nullptr;
    std::vector<Mesh> meshes_; // by Embree geometry id: the cloth, then the backdrop
};

// A point moved off its surface along `normal` (the side a new ray leaves
// from), by a distance that grows with the point's distance from the origin,
// so the new ray does not hit the surface it starts on.
Vec3 lifted(Vec3 point, Vec3 normal);

} // namespace preview

#endif
