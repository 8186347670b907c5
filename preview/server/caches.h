// What the server keeps from one request for the next: the last stage
// built and the last material's albedo plot. Each is touched only by the
// request that has its turn in the queue (render_jobs.h), so neither locks.
#ifndef NAPSHEEN_PREVIEW_SERVER_CACHES_H
#define NAPSHEEN_PREVIEW_SERVER_CACHES_H

#include <functional>
#include <memory>
#include <string>

#include "material/material.h"
#include "render/loaded_shader.h"
#include "stage/scene_setup.h"

namespace preview {

// The last scene built, for the next request of the same scene: a material
// edit keeps the stage, whose building (the drape, the ray tracer's
// structure, the environment) can cost as much as a quick image.
class SceneCache {
public:
    // The scene of these settings, built when `key` (scene_key, look.h) is
    // not the last one's.
    std::shared_ptr<const Scene> get(const std::string& key, const SceneSettings& settings);
    int built() const { return built_; }

private:
    std::string key_;
    std::shared_ptr<const Scene> scene_;
    int built_ = 0;
};

struct AlbedoPlot {
    std::string png;
    std::string warning; // empty when the albedo stays at or below 1
};

// The last material's albedo plot: the page asks for it with every image of
// a look, and most edits leave the material as it is. A measure that `stop`
// ends early (directional_albedo) is neither kept nor drawn: its plot is
// empty.
class AlbedoCache {
public:
    AlbedoPlot get(const MaterialSettings& material, const LoadedShader& shader, const std::string& font,
                   const std::function<bool()>& stop = {});
    int measured() const { return measured_; }

private:
    std::string key_;
    AlbedoPlot plot_;
    int measured_ = 0;
};

} // namespace preview

#endif
