/*
 * Records what the stage answers for every camera sample, tile by tile and on several threads, so
 * a re-shading can replay it. record_tile casts each sample's ray. For a cloth hit, record_hit
 * stores the hit, its direction, the irradiance and each light's delivered samples; a sample off
 * the cloth stores its light. RecordedStage::record runs record_tile over the tiles not yet
 * recorded and keeps the totals under a mutex, stopping when a tile would pass the byte budget.
 * replayed_light_sample reads the stored samples back in the same light order.
 */
#include "render/recorded_stage.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>

#include "render/camera_samples.h"

namespace preview {

namespace {

template <class T>
std::size_t held(const std::vector<T>& values)
{
    // Counts capacity rather than size, which is why record_tile calls shrink_to_fit before the
    // bytes are summed.
    return values.capacity() * sizeof(T);
}

void record_hit(HostState& host, const Hit& hit, const Ray& ray, const SampleSeed& seed, TileRecording& tile)
{
    // Sets the state first, because irradiance_answer is asked of that same host.
    set_eye_state(host, hit, ray.dir, seed);
    tile.hits.push_back({hit, ray.dir, irradiance_answer(host)});
    for (const Light& light : host.scene->lights) {
        uint16_t delivered = 0;
        LightSampleAnswer answer;
        // Each answer's count becomes the next call's `from`, so a light's samples are stored in
        // rising count order until none is left. The per-light count, at most kMostLightSamples,
        // fits the uint16_t.
        for (int from = 0; next_delivered_sample(host, light, from, answer); from = answer.count) {
            tile.light_samples.push_back(answer);
            ++delivered;
        }
        tile.delivered.push_back(delivered);
    }
}

TileRecording record_tile(HostState& host, const RecordedStage& stage, int tile, const Stopping& stopping)
{
    const Scene& scene = stage.scene();
    const TileRect rect = tile_rect(stage.width(), stage.height(), tile);
    TileRecording recording;
    for (int y = rect.y0; y < rect.y1 && !stopping(); ++y)
        for (int x = rect.x0; x < rect.x1; ++x) {
            const PixelSamples pixel(x, y, stage.samples_per_pixel());
            // Remembered so that a pixel with no cloth sample can drop its per-sample entries
            // again.
            const std::size_t first_seen = recording.seen.size();
            uint64_t on_cloth = 0;
            Rgb sum;
            for (int s = 0; s < pixel.count(); ++s) {
                const Ray ray = pixel.ray(scene.camera, stage.width(), stage.height(), s);
                const Hit hit = intersect(scene, ray);
                if (hit.surface == Surface::cloth) {
                    // One bit per sample. recordable keeps s below 64, so the shift stays inside
                    // the word.
                    on_cloth |= uint64_t{1} << s;
                    record_hit(host, hit, ray, pixel.seed(s), recording);
                } else {
                    const Rgb light = seen_off_cloth(scene, hit, ray, pixel.seed(s));
                    recording.seen.push_back(light);
                    sum += light; // in sample order, as shade_pixel sums
                }
            }
            // A pixel with no cloth sample keeps only the sum: for example, 8 samples off the
            // cloth shrink from 8 seen entries to 1.
            if (on_cloth == 0) {
                recording.seen.resize(first_seen);
                recording.seen.push_back(sum);
            }
            recording.cloth_samples.push_back(on_cloth);
        }
    recording.cloth_samples.shrink_to_fit();
    recording.seen.shrink_to_fit();
    recording.hits.shrink_to_fit();
    recording.delivered.shrink_to_fit();
    recording.light_samples.shrink_to_fit();
    return recording;
}

} // namespace

std::size_t TileRecording::bytes() const
{
    return held(cloth_samples) + held(seen) + held(hits) + held(delivered) + held(light_samples);
}

bool replayed_light_sample(const ReplayedAnswers& answers, const Scene& scene, const Light& light, int from,
                           LightSampleAnswer& answer)
{
    // The light's index comes from its address, so `light` must be an element of scene.lights
    // itself, not a copy.
    const std::size_t index = static_cast<std::size_t>(&light - scene.lights.data());
    const LightSampleAnswer* sample = answers.light_samples;
    // Skips the earlier lights' slices: with delivered {2, 3} and index 1, the scan starts 2
    // entries in and looks at 3.
    for (std::size_t i = 0; i < index; ++i)
        sample += answers.delivered[i];
    for (const LightSampleAnswer* end = sample + answers.delivered[index]; sample != end; ++sample)
        if (sample->count > from) {
            answer = *sample;
            return true;
        }
    return false;
}

RecordedStage::RecordedStage(std::shared_ptr<const Scene> scene, int width, int height, int samples_per_pixel)
    : scene_(std::move(scene)), width_(width), height_(height), samples_per_pixel_(samples_per_pixel)
{
    // Checked before anything is allocated, so a stage past the recording's limits is never built.
    if (!recordable(*scene_, samples_per_pixel))
        throw std::invalid_argument("a stage recorded with more samples than a recording holds");
    const auto tiles = static_cast<std::size_t>(preview::tile_count(width, height));
    tiles_.resize(tiles);
    recorded_.assign(tiles, 0);
}

bool RecordedStage::recordable(const Scene& scene, int samples_per_pixel)
{
    return samples_per_pixel >= 1 && samples_per_pixel <= kMostSamplesPerPixel &&
           std::all_of(scene.lights.begin(), scene.lights.end(),
                       [](const Light& light) { return light.samples <= kMostLightSamples; });
}

RecordedStage::Outcome RecordedStage::record(int threads, const StopRequested& stop_requested, std::size_t most_bytes)
{
    if (complete())
        return Outcome::complete;
    // One host state per thread, and at least one even when `threads` is zero or negative.
    std::vector<HostState> hosts(static_cast<std::size_t>(std::max(1, threads)));
    for (HostState& host : hosts)
        host.scene = scene_.get();
    std::mutex mutex; // over the totals; each tile's recording is its own thread's
    bool too_large = false;
    // Once any tile has hit the byte budget, every thread stops. Otherwise the caller's request
    // decides, when one was given.
    const auto stop = [&] {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            if (too_large)
                return true;
        }
        return stop_requested && stop_requested();
    };
    for_each_tile(tile_count(), threads, stop, [&](int thread, int tile, const Stopping& stopping) {
        const auto index = static_cast<std::size_t>(tile);
        // Tiles recorded by an earlier call are kept and skipped.
        if (recorded_[index] != 0)
            return;
        TileRecording recording = record_tile(hosts[static_cast<std::size_t>(thread)], *this, tile, stopping);
        // A tile cut short by a stop is thrown away whole, never stored in part.
        if (stopping()) // perhaps cut short: a later pass records it whole
            return;
        const std::lock_guard<std::mutex> lock(mutex);
        // After the first tile over budget, later finished tiles are dropped too, so bytes_ never
        // exceeds most_bytes.
        if (too_large || bytes_ + recording.bytes() > most_bytes) {
            too_large = true;
            return;
        }
        bytes_ += recording.bytes();
        cloth_samples_ += recording.hits.size();
        delivered_samples_ += recording.light_samples.size();
        tiles_[index] = std::move(recording);
        recorded_[index] = 1;
        ++recorded_tiles_;
    });
    // If every tile was recorded despite a stop or a full budget, complete takes precedence.
    if (complete())
        return Outcome::complete;
    return too_large ? Outcome::too_large : Outcome::stopped;
}

} // namespace preview
