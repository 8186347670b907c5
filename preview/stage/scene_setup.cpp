#include "stage/scene_setup.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "stage/environment_file.h"
#include "stage/obj_mesh.h"
#include "stage/shapes.h"
#include "stage/studio_environment.h"
#include "util/failure.h"
#include "util/sampling.h"

namespace preview {

namespace {

constexpr float kDegrees = kPi / 180.0f;
constexpr float kModelSize = 2.4f; // a model's largest extent on the stage

Camera look_at(Vec3 position, Vec3 target, float vertical_fov_degrees, float aspect)
{
    const Vec3 forward = normalized(target - position);
    const Vec3 right = normalized(cross(forward, {0.0f, 1.0f, 0.0f}));
    const Vec3 up = cross(right, forward);
    const float half_height = std::tan(0.5f * vertical_fov_degrees * kDegrees);
    return {position, forward, right * (half_height * aspect), up * half_height};
}

// A z-up model stood up: z becomes y, and y becomes -z, so that what faced
// -y (the front, in a z-up application) faces the camera (+z). Exact in
// floating point, so a model turned by hand renders the same bits.
void stood_up(Mesh& mesh)
{
    for (std::vector<Vec3>* list : {&mesh.positions, &mesh.normals})
        for (Vec3& v : *list)
            v = {v.x, v.z, -v.y};
}

// A model scaled to `scale` times the stage's size, standing on the floor at its centre.
Mesh fitted_to_stage(Mesh mesh, float scale)
{
    const Bounds box = bounds(mesh);
    const Vec3 extent = box.extent();
    const float size = std::fmax(extent.x, std::fmax(extent.y, extent.z));
    const Vec3 base{box.centre().x, box.low.y, box.centre().z};
    place(mesh, base, 0.0f, kModelSize * scale / size, -base);
    return mesh;
}

Mesh cloth_mesh(const StageSettings& stage)
{
    if (!stage.mesh.empty()) {
        Mesh model = read_obj_mesh(stage.mesh);
        if (stage.mesh_up == UpAxis::z)
            stood_up(model);
        return fitted_to_stage(std::move(model), stage.mesh_scale);
    }
    switch (stage.shape) {
    case Shape::sphere:
        return sphere_mesh();
    case Shape::cushion:
        return cushion_mesh();
    case Shape::cloth:
    default:
        return drape_mesh();
    }
}

// The least distance from `target` along `back` (the unit direction to the
// camera) at which every vertex lies within kFill of the frame's half-width
// and half-height.
float framing_distance(const Mesh& mesh, Vec3 target, Vec3 back, float vertical_fov_degrees, float aspect)
{
    constexpr float kFill = 0.82f;
    const Vec3 right = normalized(cross(Vec3{0.0f, 1.0f, 0.0f}, back));
    const Vec3 up = cross(back, right);
    const float half_height = std::tan(0.5f * vertical_fov_degrees * kDegrees) * kFill;
    const float half_width = half_height * aspect;
    float distance = 0.0f;
    for (const Vec3& p : mesh.positions) {
        const Vec3 offset = p - target;
        const float towards = dot(offset, back); // how far the vertex stands out towards the camera
        distance = std::fmax(distance, towards + std::fmax(std::fabs(dot(offset, right)) / half_width,
                                                           std::fabs(dot(offset, up)) / half_height));
    }
    return distance;
}

// The direction from the cloth to the camera, turned by the placement.
Vec3 placement_direction(const Scene& scene, const LightPlacement& placement)
{
    const Vec3 to_camera = normalized(scene.camera.position - scene.object_centre);
    const float azimuth = std::atan2(to_camera.x, to_camera.z) - placement.angle * kDegrees;
    const float elevation = std::asin(std::clamp(to_camera.y, -1.0f, 1.0f)) + placement.elevation * kDegrees;
    return {std::cos(elevation) * std::sin(azimuth), std::sin(elevation), std::cos(elevation) * std::cos(azimuth)};
}

Light place_light(const Scene& scene, const char* name, miTag tag, const LightPlacement& placement,
                  const SceneSettings& settings)
{
    const Vec3 direction = placement_direction(scene, placement);
    const Rgb at_centre = placement.color * placement.intensity;

    Light light;
    light.name = name;
    light.tag = tag;
    light.position = scene.object_centre + direction * kRigRadius;
    light.direction = direction;
    // Point and area lights fall off with distance; scaled so the cloth's centre receives at_centre.
    light.emission = at_centre * (kRigRadius * kRigRadius);
    switch (placement.type) {
    case LightType::point:
        light.kind = LightKind::point;
        break;
    case LightType::distant:
        light.kind = LightKind::distant;
        light.emission = at_centre;
        break;
    case LightType::area: {
        light.kind = LightKind::rect;
        light.samples = settings.area_samples;
        const Frame frame = frame_around(direction);
        light.half_u = frame.tangent * (0.5f * settings.light_size);
        light.half_v = frame.bitangent * (0.5f * settings.light_size);
        break;
    }
    case LightType::off:
        break;
    }
    return light;
}

// The environment that lights the stage, and what camera rays see of it.
std::pair<std::shared_ptr<const Environment>, std::shared_ptr<const Environment>>
environment(const SceneSettings& settings)
{
    if (settings.sky <= 0.0f)
        return {};
    const StageSettings& stage = settings.stage;
    EnvironmentImage image =
        scaled(stage.environment.empty() ? studio_environment() : read_environment(stage.environment), settings.sky);
    std::shared_ptr<const Environment> seen;
    if (stage.background == Background::blurred)
        seen = std::make_shared<const Environment>(blurred(image), stage.environment_turn);
    auto lighting = std::make_shared<const Environment>(std::move(image), stage.environment_turn);
    if (stage.background == Background::shown)
        seen = lighting;
    return {lighting, seen};
}

void link_lights(const SceneSettings& settings, Scene& scene)
{
    if (!settings.links) {
        for (const Light& light : scene.lights)
            scene.cloth_links.push_back(light.tag);
        return;
    }
    for (const std::string& name : *settings.links) {
        const Light* linked = scene.light(name);
        if (linked == nullptr)
            throw SettingFailure("link", "--link: no light named '" + name + "' in the scene (its lights: " + scene.light_names() +
                          ")");
        scene.cloth_links.push_back(linked->tag);
    }
}

} // namespace

Scene build_scene(const SceneSettings& settings)
{
    const StageSettings& stage = settings.stage;
    Scene scene;
    // Read the files first: a bad one fails before any work.
    std::tie(scene.background, scene.seen) = environment(settings);
    scene.normal_map = stage.normal_map;
    scene.normal_strength = stage.normal_strength;
    Mesh cloth = cloth_mesh(stage);
    scene.cloth_has_uvs = !cloth.uv_triangles.empty();
    if (stage.texture_tiling != 1.0f)
        for (Point2& uv : cloth.uvs)
            uv = {uv.u * stage.texture_tiling, uv.v * stage.texture_tiling};
    scene.object_centre = bounds(cloth).centre();
    scene.object_turn = stage.camera_angle;
    place(cloth, scene.object_centre, stage.camera_angle, 1.0f, {});

    const float aspect = static_cast<float>(settings.width) / static_cast<float>(settings.height);
    const float elevation = stage.camera_elevation * kDegrees;
    const Vec3 back{0.0f, std::sin(elevation), std::cos(elevation)};
    const float distance =
        stage.distance.value_or(framing_distance(cloth, scene.object_centre, back, stage.fov, aspect));
    scene.camera = look_at(scene.object_centre + back * distance, scene.object_centre, stage.fov, aspect);

    const Backdrop backdrop = stage.backdrop.value_or(stage.environment.empty() ? Backdrop::sweep : Backdrop::floor);
    scene.geometry = std::make_shared<const RayTracer>(cloth, backdrop_mesh(backdrop));
    scene.backdrop_albedo = {0.15f, 0.15f, 0.15f};
    scene.gather_samples = settings.gather_samples;

    const std::pair<const char*, const LightPlacement*> rig[] = {
        {kKeyLight, &settings.key}, {kRimLight, &settings.rim}, {kFillLight, &settings.fill}};
    miTag tag = 1;
    for (const auto& [name, placement] : rig) {
        if (placement->type != LightType::off)
            scene.lights.push_back(place_light(scene, name, tag, *placement, settings));
        ++tag; // tags stay the same whichever lights are off
    }
    if (scene.background) {
        Light light;
        light.name = kEnvironmentLight;
        light.tag = tag;
        light.kind = LightKind::environment;
        light.samples = settings.environment_samples;
        light.environment = scene.background;
        scene.lights.push_back(light);
    }
    link_lights(settings, scene);
    return scene;
}

Vec3 object_direction(const Scene& scene, Vec3 point)
{
    const Vec3 d = normalized(point - scene.object_centre);
    const float turn = -scene.object_turn * kDegrees;
    const float c = std::cos(turn), s = std::sin(turn);
    return {c * d.x + s * d.z, d.y, -s * d.x + c * d.z};
}

Scene white_environment_scene(int samples)
{
    Scene scene; // nothing to hit: the environment reaches every direction
    Light environment;
    environment.name = kEnvironmentLight;
    environment.tag = 1;
    environment.kind = LightKind::environment;
    environment.emission = {1.0f, 1.0f, 1.0f};
    environment.samples = samples;
    scene.lights.push_back(environment);
    scene.cloth_links.push_back(environment.tag);
    scene.gather_samples = 0;
    return scene;
}

} // namespace preview
