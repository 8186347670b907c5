// Builds the stage from the command line's settings: the cloth's shape or
// model, the backdrop, the camera, the light rig and the environment.
#ifndef NAPSHEEN_PREVIEW_SCENE_SETUP_H
#define NAPSHEEN_PREVIEW_SCENE_SETUP_H

#include <optional>
#include <string>
#include <vector>

#include "stage/backdrop.h"
#include "stage/scene.h"
#include "stage/texture.h"
#include "util/names.h"

namespace preview {

enum class LightType { off, point, distant, area };
inline constexpr Named<LightType> kLightTypeNames[] = {
    {"area", LightType::area}, {"point", LightType::point}, {"distant", LightType::distant}, {"off", LightType::off}};

// Where a light stands, on a sphere of kRigRadius around the cloth's centre,
// relative to the camera: angle 0 and elevation 0 put it in line with the
// camera, where the retro-reflective sheen is strongest.
struct LightPlacement {
    LightType type = LightType::area;
    float angle = 0.0f;     // degrees around the vertical axis, from the camera, positive to the left
    float elevation = 0.0f; // degrees above the camera's elevation
    float intensity = 1.0f; // what the light delivers at the cloth's centre
    Rgb color{1.0f, 1.0f, 1.0f};
};

inline constexpr float kRigRadius = 6.5f;

enum class Shape { sphere, cloth, cushion };
inline constexpr Named<Shape> kShapeNames[] = {
    {"cloth", Shape::cloth}, {"sphere", Shape::sphere}, {"cushion", Shape::cushion}};

inline constexpr Named<Backdrop> kBackdropNames[] = {
    {"sweep", Backdrop::sweep}, {"floor", Backdrop::floor}, {"none", Backdrop::none}};

// What a camera ray that leaves the stage sees of the environment: the image
// itself, a blurred copy that keeps its colours out of the cloth's way, or
// black. The cloth is lit by the whole image whichever is chosen.
enum class Background { shown, blurred, hidden };
inline constexpr Named<Background> kBackgroundNames[] = {
    {"shown", Background::shown}, {"blurred", Background::blurred}, {"hidden", Background::hidden}};

// The axis a model's file has pointing up: most applications write y up; 3ds
// Max and many CAD tools write z up.
enum class UpAxis { y, z };
inline constexpr Named<UpAxis> kUpAxisNames[] = {{"y", UpAxis::y}, {"z", UpAxis::z}};

struct StageSettings {
    Shape shape = Shape::cloth;
    std::string mesh;                 // an OBJ model in place of the shape, when given
    UpAxis mesh_up = UpAxis::y;       // the model's up axis
    float mesh_scale = 1.0f;          // the model's size against the stage's, once fitted to it
    std::string environment;          // a latitude-longitude EXR in place of the studio, when given
    float environment_turn = 0.0f;    // degrees the environment turns around the vertical axis, to the left
    Background background = Background::shown;
    std::optional<Backdrop> backdrop; // default: the sweep; with an environment file, the floor alone
    float camera_angle = 0.0f;        // degrees around the cloth, positive to the left (the cloth turns)
    float camera_elevation = 22.0f;   // degrees above the horizontal
    float fov = 30.0f;                // vertical field of view, degrees
    std::optional<float> distance;    // from the cloth's centre; default: the cloth fills the frame
    float texture_tiling = 1.0f;      // repeats of a texture across the cloth's texture coordinates' [0, 1]
    std::shared_ptr<const Texture> normal_map; // bends the cloth's normal (normal_map.h), when given
    float normal_strength = 1.0f;     // how far it bends it: 0 not at all, 1 as drawn
};

struct SceneSettings {
    int width = 512, height = 512;
    StageSettings stage;
    // The key shades the folds from the left; the rim grazes the right
    // silhouette for the horizon lobe; the fill stands by the lens, where it
    // lifts what the key leaves in shade and lights the retro lobe, which
    // follows the angle between light and view alone, at nearly full strength.
    LightPlacement key{LightType::area, 28.0f, 18.0f, 0.6f, {1.0f, 0.94f, 0.86f}};
    LightPlacement rim{LightType::area, -135.0f, 12.0f, 4.0f, {0.85f, 0.92f, 1.0f}};
    LightPlacement fill{LightType::area, 0.0f, -5.0f, 0.3f, {0.8f, 0.88f, 1.0f}};
    float light_size = 1.5f;     // edge of the square area lights
    float sky = 1.0f;            // scale of the environment's radiance; 0 turns it off
    int area_samples = 1;        // samples per area light and shading call
    int environment_samples = 4; // samples of the environment per shading call
    int gather_samples = 2;      // directions per irradiance request
    std::optional<std::vector<std::string>> links; // lights the cloth is linked to; default: all
};

// Scene light names, in tag order.
inline const char* const kKeyLight = "key";
inline const char* const kRimLight = "rim";
inline const char* const kFillLight = "fill";
inline const char* const kEnvironmentLight = "environment";

Scene build_scene(const SceneSettings& settings);

// The unit direction from the cloth's centre to a point, in the cloth's own
// frame (as if the camera had not turned it): where patterns are looked up.
Vec3 object_direction(const Scene& scene, Vec3 point);

// A unit white environment as the only light, delivering `samples` directions
// over the hemisphere, and no indirect light: for the directional albedo.
Scene white_environment_scene(int samples);

} // namespace preview

#endif
