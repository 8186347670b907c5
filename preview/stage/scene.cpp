/*
 * Lookups over the Scene's lights and links, each a linear scan that returns the first match, and
 * the free functions renderers call in place of the RayTracer. These tolerate a scene with no
 * geometry or no visible environment, and intersect applies the normal map to cloth hits only.
 */
#include "stage/scene.h"

#include "stage/normal_map.h"

namespace preview {

const Light* Scene::light(miTag tag) const
{
    for (const Light& l : lights)
        if (l.tag == tag)
            return &l;
    return nullptr;
}

const Light* Scene::light(const std::string& name) const
{
    for (const Light& l : lights)
        if (l.name == name)
            return &l;
    return nullptr;
}

bool Scene::cloth_linked_to(miTag tag) const
{
    for (miTag linked : cloth_links)
        if (linked == tag)
            return true;
    return false;
}

std::string Scene::light_names() const
{
    std::string names;
    for (const Light& l : lights)
        names += (names.empty() ? "" : ", ") + l.name;
    return names.empty() ? "none" : names;
}

Hit intersect(const Scene& scene, const Ray& ray)
{
    if (!scene.geometry)
        return Hit{};
    if (!scene.normal_map)
        return scene.geometry->intersect(ray);
    // The frame is asked for only when a map exists; backdrop hits keep their interpolated normal.
    UvFrame frame{};
    Hit hit = scene.geometry->intersect(ray, &frame);
    if (hit.surface == Surface::cloth)
        hit.normal = mapped_normal(scene.normal_map->image, scene.normal_strength, hit, frame);
    return hit;
}

bool occluded(const Scene& scene, Vec3 origin, Vec3 dir, float max_distance)
{
    return scene.geometry && scene.geometry->occluded(origin, dir, max_distance);
}

Rgb background(const Scene& scene, Vec3 dir) { return scene.seen ? scene.seen->background(dir) : Rgb{}; }

} // namespace preview
