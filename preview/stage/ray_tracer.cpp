/*
 * Ray casts through Embree. The constructor builds a single-threaded device and one scene, copies
 * the cloth and any backdrop into triangle geometries with ids 0 and 1, and commits it; the
 * destructor releases both handles. intersect finds the nearest hit, then uses the geometry id to
 * index meshes_, its own copies of both meshes, to interpolate the shading normal, the texture
 * coordinates and, on request, the uv frame. occluded answers shadow queries. Embree errors are
 * raised as Failure through check after each stage.
 */
#include "stage/ray_tracer.h"

#include <embree3/rtcore.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "util/failure.h"

namespace preview {

namespace {

// These ids also index meshes_, which holds the cloth and then the backdrop.
constexpr unsigned kCloth = 0, kBackdrop = 1;

void check(RTCDevice device, const char* doing)
{
    const RTCError error = rtcGetDeviceError(device);
    if (error == RTC_ERROR_NONE)
        return;
    const std::string why =
        error == RTC_ERROR_OUT_OF_MEMORY ? "out of memory" : "error code " + std::to_string(static_cast<int>(error));
    throw Failure(std::string("the ray tracer (Embree) failed while ") + doing + ": " + why);
}

void attach(RTCDevice device, RTCScene scene, const Mesh& mesh, unsigned id)
{
    RTCGeometry geometry = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
    auto* vertices = static_cast<float*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0,
                                                                 RTC_FORMAT_FLOAT3, 3 * sizeof(float),
                                                                 mesh.positions.size()));
    auto* indices = static_cast<unsigned*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0,
                                                                   RTC_FORMAT_UINT3, 3 * sizeof(unsigned),
                                                                   mesh.triangles.size()));
    // If either buffer cannot be allocated, the geometry is released first; check then reports
    // Embree's own error when it has one, and a general Failure is thrown otherwise.
    if (vertices == nullptr || indices == nullptr) {
        rtcReleaseGeometry(geometry);
        check(device, "storing a mesh");
        throw Failure("the ray tracer (Embree) could not store a mesh");
    }
    static_assert(sizeof(Vec3) == 3 * sizeof(float) && sizeof(Triangle) == 3 * sizeof(unsigned),
                  "vertices and triangles copy as Embree's FLOAT3 and UINT3");
    // The copies rely on the layouts the static_assert above confirms.
    std::memcpy(vertices, mesh.positions.data(), mesh.positions.size() * sizeof(Vec3));
    std::memcpy(indices, mesh.triangles.data(), mesh.triangles.size() * sizeof(Triangle));
    rtcCommitGeometry(geometry);
    rtcAttachGeometryByID(scene, geometry, id);
    // Once attached, the scene keeps its own reference, so the local handle is released here.
    rtcReleaseGeometry(geometry);
    check(device, "storing a mesh");
}

RTCRay embree_ray(Vec3 origin, Vec3 dir, float max_distance)
{
    RTCRay ray{};
    ray.org_x = origin.x;
    ray.org_y = origin.y;
    ray.org_z = origin.z;
    ray.dir_x = dir.x;
    ray.dir_y = dir.y;
    ray.dir_z = dir.z;
    // Rays start exactly at the origin; callers move their origins off a surface with lifted.
    ray.tnear = 0.0f;
    ray.tfar = max_distance;
    // Every mask bit is set, so no geometry is skipped.
    ray.mask = 0xffffffffu;
    return ray;
}

// dP/du and dP/dv of a triangle from its corners' positions and coordinates.
UvFrame triangle_uv_frame(const Vec3 (&p)[3], const Point2 (&t)[3])
{
    const Vec3 e1 = p[1] - p[0], e2 = p[2] - p[0];
    const float du1 = t[1].u - t[0].u, dv1 = t[1].v - t[0].v;
    const float du2 = t[2].u - t[0].u, dv2 = t[2].v - t[0].v;
    // This solves e1 = du1·dP/du + dv1·dP/dv and e2 = du2·dP/du + dv2·dP/dv by Cramer's rule.
    // Corners at (0,0), (1,0) and (0,1) give det = 1, with du = e1 and dv = e2.
    const float det = du1 * dv2 - du2 * dv1;
    // Also catches a NaN determinant; a zero frame is what mapped_normal treats as no frame.
    if (!(std::fabs(det) > 1e-12f))
        return {};
    const float inverse = 1.0f / det;
    return {(e1 * dv2 - e2 * dv1) * inverse, (e2 * du1 - e1 * du2) * inverse};
}

} // namespace

RayTracer::RayTracer(const Mesh& cloth, const Mesh& backdrop) : meshes_{cloth, backdrop}
{
    // One build thread: the same hierarchy, and so the same answer at a shared
    // edge, on every run.
    device_ = rtcNewDevice("threads=1");
    if (device_ == nullptr)
        throw Failure("the ray tracer (Embree) cannot start on this processor");
    scene_ = rtcNewScene(device_);
    rtcSetSceneFlags(scene_, RTC_SCENE_FLAG_ROBUST);
    rtcSetSceneBuildQuality(scene_, RTC_BUILD_QUALITY_HIGH);
    // A constructor that throws never reaches the destructor, so the handles are released here
    // before rethrowing.
    try {
        attach(device_, scene_, cloth, kCloth);
        // An empty backdrop is not attached; its copy still sits at meshes_[1], so the ids and
        // indices stay aligned.
        if (!backdrop.triangles.empty())
            attach(device_, scene_, backdrop, kBackdrop);
        rtcCommitScene(scene_);
        check(device_, "building its hierarchy");
    } catch (...) {
        rtcReleaseScene(scene_);
        rtcReleaseDevice(device_);
        throw;
    }
}

RayTracer::~RayTracer()
{
    rtcReleaseScene(scene_);
    rtcReleaseDevice(device_);
}

Hit RayTracer::intersect(const Ray& ray, UvFrame* frame) const
{
    RTCIntersectContext context{};
    rtcInitIntersectContext(&context);
    RTCRayHit query{};
    query.ray = embree_ray(ray.origin, ray.dir, std::numeric_limits<float>::infinity());
    // Preset to invalid, so a ray that hits nothing is recognised by the id that Embree leaves
    // unchanged.
    query.hit.geomID = RTC_INVALID_GEOMETRY_ID;
    rtcIntersect1(scene_, &context, &query);
    Hit hit;
    if (query.hit.geomID == RTC_INVALID_GEOMETRY_ID)
        return hit;

    const Mesh& mesh = meshes_[query.hit.geomID];
    const Triangle& t = mesh.triangles[query.hit.primID];
    const float u = query.hit.u, v = query.hit.v;
    hit.surface = query.hit.geomID == kCloth ? Surface::cloth : Surface::backdrop;
    // Embree shortens tfar to the distance of the nearest hit.
    hit.distance = query.ray.tfar;
    hit.point = ray.origin + ray.dir * hit.distance;
    // Embree's geometry normal, (v1 - v0) x (v2 - v0): the winding's front.
    hit.geometric = normalized(Vec3{query.hit.Ng_x, query.hit.Ng_y, query.hit.Ng_z});
    // Embree's u weights corner 1, v weights corner 2, and 1 - u - v weights corner 0. Normals
    // that cancel to zero length fall back to the triangle's normal.
    const Vec3 blended = mesh.normals[t[0]] * (1.0f - u - v) + mesh.normals[t[1]] * u + mesh.normals[t[2]] * v;
    const float blended_length = length(blended);
    hit.normal = blended_length > 0.0f ? blended * (1.0f / blended_length) : hit.geometric;
    // A positive dot product means the ray met the back of the winding, so both normals are
    // flipped towards the viewer.
    if (dot(hit.geometric, ray.dir) > 0.0f) {
        hit.geometric = -hit.geometric;
        hit.normal = -hit.normal;
    }
    // Reset first, so a caller gets a zero frame on a mesh without texture coordinates.
    if (frame != nullptr)
        *frame = {};
    if (!mesh.uv_triangles.empty()) {
        const Triangle& c = mesh.uv_triangles[query.hit.primID];
        const Point2 corners[3] = {mesh.uvs[c[0]], mesh.uvs[c[1]], mesh.uvs[c[2]]};
        const float w = 1.0f - u - v;
        hit.uv = {corners[0].u * w + corners[1].u * u + corners[2].u * v,
                  corners[0].v * w + corners[1].v * u + corners[2].v * v};
        if (frame != nullptr)
            *frame = triangle_uv_frame({mesh.positions[t[0]], mesh.positions[t[1]], mesh.positions[t[2]]}, corners);
    }
    return hit;
}

bool RayTracer::occluded(Vec3 origin, Vec3 dir, float max_distance) const
{
    RTCIntersectContext context{};
    rtcInitIntersectContext(&context);
    RTCRay ray = embree_ray(origin, dir, max_distance);
    rtcOccluded1(scene_, &context, &ray);
    // Embree marks a found occluder by setting tfar to negative infinity.
    return ray.tfar < 0.0f;
}

Vec3 lifted(Vec3 point, Vec3 normal)
{
    // The offset is 2e-4 times the largest absolute coordinate, but never below 2e-4: the point
    // (0.5, 3, -10) moves by 0.002 along the normal.
    const float size = std::fmax(1.0f, std::fmax(std::fabs(point.x), std::fmax(std::fabs(point.y), std::fabs(point.z))));
    return point + normal * (2e-4f * size);
}

} // namespace preview
