// What the stage answered for every camera sample of one image, so that the
// image can be shaded again with any material without casting a ray: the
// library is called for every sample on the cloth, as the renderer calls
// it, and the host's answers come from the recording (reshade.h).
//
// For each camera sample that hit the cloth it holds what the host sets the
// shading state from (the hit, the ray's direction; the seed follows from
// the pixel and the sample's index) and what the host answers whatever the
// material: the irradiance, and for every light of the scene, each of its
// samples that brings light with its index. That is all mi_sample_light can
// answer, whatever sample count it is asked from, whichever lights a light
// list names and however many samples the shader takes before it stops.
// mi_phen_eval and the light-list rewrites depend on the material and are
// answered at re-shading time, as the renderer answers them. For each pixel
// it holds which samples hit the cloth and the light of the others in order;
// a pixel without cloth keeps only their sum.
//
// Size: 76 bytes per cloth sample, 2 per cloth sample and light, 32 per
// light sample delivered, 12 per sample off the cloth in a pixel with cloth,
// 8 per pixel and 12 more for a pixel without cloth. The default stage at 400x400 and 8 samples per pixel holds
// 0.37 million cloth samples and 1.37 million delivered light samples: 78 MB
// (bytes() counts it; make bench-reshade prints it).
#ifndef NAPSHEEN_PREVIEW_RECORDED_STAGE_H
#define NAPSHEEN_PREVIEW_RECORDED_STAGE_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/stage_answers.h"
#include "render/tiles.h"
#include "stage/scene.h"

namespace preview {

struct RecordedHit {
    Hit hit;
    Vec3 ray_dir;
    Rgb irradiance;
};

// One tile's camera samples, pixel by pixel in reading order.
struct TileRecording {
    std::vector<uint64_t> cloth_samples; // per pixel: bit s set when camera sample s hit the cloth
    std::vector<Rgb> seen;               // per pixel: the sum when no sample hit the cloth, else each other sample's light
    std::vector<RecordedHit> hits;       // the samples on the cloth, in order
    std::vector<uint16_t> delivered;     // per hit and light of the scene: how many of its samples brought light
    std::vector<LightSampleAnswer> light_samples; // those samples, light by light, in order

    std::size_t bytes() const;
};

// The answers of the camera sample being re-shaded, for the host functions.
struct ReplayedAnswers {
    const uint16_t* delivered = nullptr;              // per light of the scene
    const LightSampleAnswer* light_samples = nullptr; // the first light's first
    Rgb irradiance;
};

// mi_sample_light's answer from a recording: the first of the light's
// recorded samples past `from`; false when there is none.
bool replayed_light_sample(const ReplayedAnswers& answers, const Scene& scene, const Light& light, int from,
                           LightSampleAnswer& answer);

class RecordedStage {
public:
    // One bit per camera sample of a pixel.
    static constexpr int kMostSamplesPerPixel = 64;
    static constexpr int kMostLightSamples = 65535;

    // Nothing recorded yet. Whether a stage can be recorded at all: recordable().
    RecordedStage(std::shared_ptr<const Scene> scene, int width, int height, int samples_per_pixel);

    // At most kMostSamplesPerPixel, and no light with more than kMostLightSamples samples a call.
    static bool recordable(const Scene& scene, int samples_per_pixel);

    enum class Outcome { complete, stopped, too_large };

    // Records the tiles not yet recorded, on up to `threads` threads, until
    // every tile is or `stop_requested` answers true (asked before each
    // tile). A tile that would take the recording past `most_bytes` is
    // dropped and the recording stops: too_large. The tiles recorded stay
    // for the next call. Not to be called while a re-shading reads it.
    Outcome record(int threads, const StopRequested& stop_requested, std::size_t most_bytes);

    bool complete() const { return recorded_tiles_ == tile_count(); }
    int tile_count() const { return static_cast<int>(tiles_.size()); }
    int recorded_tiles() const { return recorded_tiles_; }
    std::size_t bytes() const { return bytes_; }

    const Scene& scene() const { return *scene_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int samples_per_pixel() const { return samples_per_pixel_; }
    const TileRecording& tile(int tile) const { return tiles_[static_cast<std::size_t>(tile)]; }

    // Camera samples on the cloth and light samples delivered, over the tiles recorded.
    uint64_t cloth_samples() const { return cloth_samples_; }
    uint64_t delivered_samples() const { return delivered_samples_; }

private:
    std::shared_ptr<const Scene> scene_;
    int width_, height_, samples_per_pixel_;
    std::vector<TileRecording> tiles_;
    std::vector<char> recorded_; // per tile
    int recorded_tiles_ = 0;
    std::size_t bytes_ = 0;
    uint64_t cloth_samples_ = 0, delivered_samples_ = 0;
};

} // namespace preview

#endif
