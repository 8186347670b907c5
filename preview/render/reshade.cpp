/*
 * Replays a recorded stage through the library to shade it with another material. reshade_tile
 * walks a tile's recording with cursors, in the same order record_tile wrote it. It reads one
 * cloth mask per pixel, the light of samples off the cloth from `seen`, and, for each cloth hit,
 * that hit's slice of delivered counts and light samples. shade_recorded hands that slice to the
 * host as replay answers. reshade_pass checks that the stage and the sums match before running the
 * tiles through shade_pass, and reshade turns that one pass into an image.
 */
#include "render/reshade.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "render/camera_samples.h"
#include "render/shading_hosts.h"

namespace preview {

namespace {

// Compared by bits, so that a changed zero sign or NaN also counts as a change.
bool same_bits(const miVector& a, const miVector& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

Rgb shade_recorded(HostState& host, napSheen_fn* shade, const RecordedHit& recorded, const ReplayedAnswers& answers,
                   const SampleSeed& seed)
{
    // The host replays answers only while this pointer is set.
    host.replay = &answers;
    Rgb light = shade_cloth(host, shade, recorded.hit, recorded.ray_dir, seed);
    // Cleared before the check, so a repeated call gets computed answers rather than the recorded
    // ones.
    host.replay = nullptr;
    // The answers were recorded for the point and normal the state was given.
    if (!same_bits(host.mi.point, to_mi(recorded.hit.point)) || !same_bits(host.mi.normal, to_mi(recorded.hit.normal)))
        light = shade_cloth(host, shade, recorded.hit, recorded.ray_dir, seed);
    return light;
}

void reshade_tile(HostState& host, napSheen_fn* shade, const RecordedStage& stage, int tile, SampleSums& sums)
{
    const TileRecording& recording = stage.tile(tile);
    const std::size_t lights = stage.scene().lights.size();
    const Rgb* seen = recording.seen.data();
    const RecordedHit* hit = recording.hits.data();
    const uint16_t* delivered = recording.delivered.data();
    const LightSampleAnswer* light_samples = recording.light_samples.data();
    const uint64_t* on_cloth = recording.cloth_samples.data();

    const TileRect rect = tile_rect(stage.width(), stage.height(), tile);
    for (int y = rect.y0; y < rect.y1; ++y)
        for (int x = rect.x0; x < rect.x1; ++x) {
            // The cursors only move forward, so pixels must be read in exactly the order they were
            // recorded.
            const uint64_t cloth_samples = *on_cloth++;
            const PixelSamples pixel(x, y, stage.samples_per_pixel());
            if (cloth_samples == 0) {
                // A pixel with no cloth sample holds a single stored sum, which is added without
                // going through shade_pixel.
                sums.at(x, y).light += *seen++;
                continue;
            }
            shade_pixel(sums.at(x, y), pixel.count(), [&](int s, bool& sample_on_cloth) {
                sample_on_cloth = ((cloth_samples >> s) & 1u) != 0;
                if (!sample_on_cloth)
                    return *seen++;
                // The answers point at this hit's slice. The loop then moves light_samples past
                // every light's delivered samples, so the next hit starts at its own slice.
                const ReplayedAnswers answers{delivered, light_samples, hit->irradiance};
                for (std::size_t light = 0; light < lights; ++light)
                    light_samples += *delivered++;
                return shade_recorded(host, shade, *hit++, answers, pixel.seed(s));
            });
        }
}

} // namespace

bool reshade_pass(const RecordedStage& stage, const MaterialInstance& material, const LoadedShader& shader,
                  int threads, SampleSums& sums, RenderCounts& counts, const StopRequested& stop_requested)
{
    if (!stage.complete())
        throw std::logic_error("re-shading a stage not yet recorded in full");
    // Only the first pass was recorded, so the sums must be empty and the same shape as the
    // recording.
    if (sums.passes() != 0 || sums.width() != stage.width() || sums.height() != stage.height() ||
        sums.samples_per_pixel() != stage.samples_per_pixel())
        throw std::logic_error("re-shading into sums not of the recording's first pass");
    return shade_pass(stage.scene(), material, shader, threads, sums, counts, stop_requested,
                      [&](HostState& host, napSheen_fn* shade, int tile, const Stopping&) { // a tile re-shades in milliseconds
                          reshade_tile(host, shade, stage, tile, sums);
                      });
}

Image reshade(const RecordedStage& stage, const MaterialInstance& material, const LoadedShader& shader, int threads,
              RenderCounts& counts, const StopRequested& stop_requested, bool cloth_layer)
{
    SampleSums sums(stage.width(), stage.height(), stage.samples_per_pixel());
    // The pass result is not checked: a stop just leaves the unreached tiles black.
    reshade_pass(stage, material, shader, threads, sums, counts, stop_requested);
    return sums.image(cloth_layer);
}

} // namespace preview
