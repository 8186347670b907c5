// The stage's flags: the cloth's shape or model, the camera, the backdrop
// and the environment, and the preset gallery.
#ifndef NAPSHEEN_PREVIEW_STAGE_OPTIONS_H
#define NAPSHEEN_PREVIEW_STAGE_OPTIONS_H

#include <string>

#include "command_line/options.h"
#include "stage/scene_setup.h"

namespace CLI {
class App;
}

namespace preview {

// The flags' texts as given, parsed after CLI11 has matched them.
struct StageTexts {
    std::string shape, mesh, environment, backdrop, environment_samples;
    std::string camera_angle, camera_elevation, fov, distance;
    bool gallery = false;
};

void add_stage_flags(CLI::App& app, StageTexts& texts);

// Failure naming the flag for a malformed or out-of-range value.
void apply_stage_flags(const CLI::App& app, const StageTexts& texts, SceneSettings& scene);

// Mode::gallery when --gallery is given, which refuses the other modes and
// --preset; `mode` otherwise.
Mode gallery_mode(const CLI::App& app, const StageTexts& texts, Mode mode);

// The shapes' names, for messages and help: "sphere, cloth, cushion".
const char* shape_names();

} // namespace preview

#endif
