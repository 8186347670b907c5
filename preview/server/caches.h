// What the server keeps from one request for the next: the last stage
// built, its recordings for re-shading and the last material's albedo plot.
// Each is touched only by the request that has its turn in the queue
// (render_jobs.h), so none locks.
#ifndef NAPSHEEN_PREVIEW_SERVER_CACHES_H
#define NAPSHEEN_PREVIEW_SERVER_CACHES_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "material/material.h"
#include "render/loaded_shader.h"
#include "render/recorded_stage.h"
#include "render/renderer.h"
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

// The last scene's recordings (recorded_stage.h), so that an edit of the
// material alone is re-shaded without casting a ray: one per image size and
// samples per pixel (the page's quick and full images), at most
// kMostRecordings, kMostBytes in all. The default stage at 400x400 takes
// 12 MB at 1 sample per pixel and 75 MB at 8 (make bench-reshade).
// Another scene (any other stage setting: the camera, the lights, their
// colours, the size) drops them all: its answers are not the old ones.
class RecordingCache {
public:
    static constexpr std::size_t kMostBytes = std::size_t{256} << 20;
    static constexpr std::size_t kMostRecordings = 2;

    explicit RecordingCache(std::size_t most_bytes = kMostBytes) : most_bytes_(most_bytes) {}

    // The image of `material` on `scene`: re-shaded from the recording of
    // this scene, size and samples, made first when there is none (the tiles
    // of a stopped request's recording stay for the next); rendered in full
    // when the recording would pass the cache's bound, or would by the size
    // of one of the same image at other samples per pixel. When `stop` ends it early
    // the image is unfinished: the caller drops it.
    Image image(const std::shared_ptr<const Scene>& scene, const MaterialInstance& material,
                const LoadedShader& shader, const RenderSettings& settings, const StopRequested& stop,
                RenderCounts& counts);

    struct Counts {
        uint64_t recordings = 0; // started
        uint64_t reshaded = 0;   // images re-shaded from a whole recording
        uint64_t rendered = 0;   // images rendered in full, for a recording too large
    };
    const Counts& counts() const { return counts_; }
    std::size_t bytes() const;

private:
    struct Entry {
        std::unique_ptr<RecordedStage> stage; // none when it would not fit
        int width, height, samples_per_pixel;
        uint64_t last_used;
    };
    Entry& entry(const RenderSettings& settings);
    // A recording grows with the samples per pixel: a whole one of the same
    // image at other samples tells, before any time goes into recording,
    // whether this one would pass the bound.
    bool may_fit(const RenderSettings& settings) const;

    std::size_t most_bytes_;
    std::shared_ptr<const Scene> scene_;
    std::vector<Entry> entries_;
    uint64_t uses_ = 0;
    Counts counts_;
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
