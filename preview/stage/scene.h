// The stage: the cloth and its backdrop as triangle meshes, the lights, the
// environment and a pinhole camera.
#ifndef NAPSHEEN_PREVIEW_SCENE_H
#define NAPSHEEN_PREVIEW_SCENE_H

#include <memory>
#include <string>
#include <vector>

#include "mi_host.h"
#include "stage/environment.h"
#include "stage/ray_tracer.h"
#include "stage/texture.h"
#include "util/rgb.h"
#include "util/vec3.h"

namespace preview {

enum class LightKind { point, distant, rect, environment };

struct Light {
    std::string name;
    miTag tag = 0;
    LightKind kind = LightKind::point;
    Vec3 position;       // point light; centre of a rect light
    Vec3 direction;      // distant: unit direction towards the light; rect: the unit normal of its lit side
    Vec3 half_u, half_v; // rect: half of each edge
    Rgb emission;        // what a sample delivers at unit distance (distant: at any point; environment: see below)
    int samples = 1;     // samples per call sequence of mi_sample_light
    // Environment: the image sampled by importance; without one, a uniform
    // radiance of `emission` from every direction, sampled evenly over the
    // hemisphere.
    std::shared_ptr<const Environment> environment;
};

struct Camera {
    Vec3 position, forward, right, up; // right and up are scaled to the image plane at unit distance
    // (sx, sy) in [0, 1)^2 over the image, y downwards.
    Ray ray(float sx, float sy) const
    {
        const Vec3 target = forward + right * (2.0f * sx - 1.0f) + up * (1.0f - 2.0f * sy);
        return {position, normalized(target)};
    }
};

struct Scene {
    std::shared_ptr<const RayTracer> geometry; // the cloth and the backdrop; none: nothing to hit
    Vec3 object_centre;                        // the middle of the cloth's bounds: patterns are projected from it
    float object_turn = 0.0f;                  // degrees the cloth was turned about the vertical axis
    std::shared_ptr<const Texture> normal_map; // bends the cloth's shading normal (normal_map.h); none: no bending
    float normal_strength = 1.0f;
    // Whether the cloth has texture coordinates at every corner. A model
    // without them reads each texture at one texel and the normal map has no
    // frame to bend the normal in: the run and the page warn of it.
    bool cloth_has_uvs = true;
    Rgb backdrop_albedo;
    Camera camera;
    std::shared_ptr<const Environment> background; // the environment that lights the stage; none: no light
    std::shared_ptr<const Environment> seen;       // what camera rays that leave the stage see; none: black
    std::vector<Light> lights;
    std::vector<miTag> cloth_links; // the lights the cloth object is linked to
    int gather_samples = 2;         // hemisphere directions per irradiance request

    const Light* light(miTag tag) const;
    const Light* light(const std::string& name) const;
    bool cloth_linked_to(miTag tag) const;
    std::string light_names() const; // "key, rim", or "none", for messages
};

// The hit's shading normal on the cloth bent by the scene's normal map.
Hit intersect(const Scene& scene, const Ray& ray);

// Whether anything lies between origin and origin + dir * max_distance.
bool occluded(const Scene& scene, Vec3 origin, Vec3 dir, float max_distance);

// What a ray that hits nothing sees.
Rgb background(const Scene& scene, Vec3 dir);

} // namespace preview

#endif
