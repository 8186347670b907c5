// What the server keeps from one request for the next: the last two stages
// built, their recordings for re-shading and the last material's albedo plot.
// Each is touched only by the request that has its turn in the queue
// (render_jobs.h), so none locks.
#ifndef NAPSHEEN_PREVIEW_SERVER_CACHES_H
#define NAPSHEEN_PREVIEW_SERVER_CACHES_H

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "material/material.h"
#include "render/loaded_shader.h"
#include "render/recorded_stage.h"
#include "render/renderer.h"
#include "render/sample_sums.h"
#include "stage/scene_setup.h"

namespace preview {

// The last scenes built, for the next request of the same scene: a material
// edit keeps the stage, whose building (the drape, the ray tracer's
// structure, the environment) can cost as much as a quick image. Two, so
// that a request for another stage (another page's, or one given up on at
// once) does not take the stage of the page being edited.
class SceneCache {
public:
    static constexpr std::size_t kMostScenes = 2;

    // The scene of these settings, built when `key` (scene_key, look.h) is
    // not one of the kept ones'; the least recently used one goes first.
    std::shared_ptr<const Scene> get(const std::string& key, const SceneSettings& settings);
    int built() const { return built_; }

private:
    struct Kept {
        std::string key;
        std::shared_ptr<const Scene> scene;
        uint64_t last_used;
    };
    std::vector<Kept> kept_;
    uint64_t uses_ = 0;
    int built_ = 0;
};

// The recordings (recorded_stage.h) of the last two scenes asked for, so
// that an edit of the material alone is re-shaded without casting a ray: one
// per scene, image size and samples per pixel (the page's quick and full
// images), at most kMostRecordings, kMostBytes in all. The default stage at
// 400x400 takes 12 MB at 1 sample per pixel and 75 MB at 8 (make
// bench-reshade). Another scene (any other stage setting: the camera, the
// lights, their colours, the size) has recordings of its own: its answers
// are not the old ones. The older scene's recordings stay until a third
// scene comes or the newer one needs their room, so that a request for
// another stage, given up on, leaves the edited stage's recordings alone.
class RecordingCache {
public:
    static constexpr std::size_t kMostBytes = std::size_t{256} << 20;
    static constexpr std::size_t kMostRecordings = 4;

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

    // The same image's first pass, added to `sums` (empty, of the settings'
    // size and samples per pixel), for passes to follow: true when whole.
    bool first_pass(const std::shared_ptr<const Scene>& scene, const MaterialInstance& material,
                    const LoadedShader& shader, const RenderSettings& settings, const StopRequested& stop,
                    RenderCounts& counts, SampleSums& sums);

    struct Counts {
        uint64_t recordings = 0; // started
        uint64_t reshaded = 0;   // images re-shaded from a whole recording
        uint64_t rendered = 0;   // images rendered in full, for a recording too large
    };
    const Counts& counts() const { return counts_; }
    std::size_t bytes() const;

private:
    struct Entry {
        std::shared_ptr<const Scene> scene;
        std::unique_ptr<RecordedStage> stage; // none when it would not fit
        int width, height, samples_per_pixel;
        uint64_t last_used;
    };
    Entry& entry(const std::shared_ptr<const Scene>& scene, const RenderSettings& settings);
    // A recording grows with the samples per pixel: a whole one of the same
    // image at other samples tells, before any time goes into recording,
    // whether this one would pass the bound.
    bool may_fit(const Scene& scene, const RenderSettings& settings) const;
    // Keeps the entries of `scene` and of the one asked for before it.
    void keep_two_scenes(const std::shared_ptr<const Scene>& scene);
    // Drops the entries of scenes other than `scene`; false when there were none.
    bool drop_other_scenes(const Scene& scene);
    std::size_t room_for(const Entry& entry) const;

    std::size_t most_bytes_;
    std::vector<std::shared_ptr<const Scene>> scenes_; // the last asked for first
    std::vector<Entry> entries_;
    uint64_t uses_ = 0;
    Counts counts_;
};

// Whether the served model has texture coordinates at every corner, for the
// look's warnings (coordinate_warnings.h). Those are answered outside the
// queue's turn, so this one locks. Each scene built of the model notes it, so
// that a model the scene cache holds is not read again; read only when no
// scene has been built of the file as it now is (its size and time).
class ModelCoordinates {
public:
    bool has_uvs(const std::string& path);
    void note(const std::string& path, bool has_uvs);
    int read() const; // the times has_uvs had to read the model

private:
    struct Known {
        std::string path;
        std::uintmax_t size;
        std::filesystem::file_time_type time;
        bool has_uvs;
    };
    // The file as it now is; none when it cannot be looked at.
    static std::optional<Known> looked_at(const std::string& path);

    mutable std::mutex mutex_;
    std::optional<Known> known_; // the server offers one model
    int read_ = 0;
};

// The running sums (sample_sums.h) of the last full image asked for, so
// that the page's refinement of a look, asking for one pass more each time,
// adds that pass to the sums instead of rendering the others again. One
// image's sums and luminances: 32 bytes a pixel, 32 MiB at the page's
// largest image.
class PassCache {
public:
    // The image of `settings.passes` passes of the image `key` names (every
    // setting but the display's and the passes): rendered on from the kept
    // sums when they are this image's with no more passes, otherwise from
    // its first pass (the recordings' re-shading, when they have one). When
    // `stop` ends it early the sums are dropped and the image is
    // unfinished: the caller drops it.
    Image image(const std::string& key, RecordingCache& recordings, const std::shared_ptr<const Scene>& scene,
                const MaterialInstance& material, const LoadedShader& shader, const RenderSettings& settings,
                const StopRequested& stop, RenderCounts& counts);
    // Passes rendered or re-shaded so far, for the server's status.
    uint64_t passes_rendered() const { return passes_rendered_; }

    // The noise of the last image, estimated from its last two passes, which
    // are independent: with L_k the pixels' luminance after k passes, the
    // image's variance is (k - 1) times the mean square of L_k - L_(k-1).
    // Given as its square root over the image's mean luminance; negative for
    // an image of one pass, which tells nothing of its noise.
    double relative_noise() const { return relative_noise_; }

private:
    std::string key_;
    std::unique_ptr<SampleSums> sums_;
    std::vector<float> before_last_; // the luminances one pass before the sums': 4 bytes a pixel
    double relative_noise_ = -1.0;
    uint64_t passes_rendered_ = 0;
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
