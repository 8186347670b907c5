// What the page's server pays for an image of a material edit: the preview's
// default stage rendered in full, recorded, and re-shaded from the recording,
// against the floor: the bare shading calls the re-shading makes, each state
// set from its recorded hit and every host answer read from the recording, as
// the shading benchmark calls the library through a host that costs next to
// nothing. Whole images in alternating blocks on one thread (paired_ratio.h),
// so the ratios of one run hold on a shared machine; then the recording's
// size, and the re-shade's time on every core.
//
// Usage: napsheen_reshade_bench [SIZE] [ROUNDS]   (default 400, 5)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "image/encoded_image.h"
#include "material/presets.h"
#include "paired_ratio.h"
#include "render/camera_samples.h"
#include "render/recorded_stage.h"
#include "render/renderer.h"
#include "render/reshade.h"
#include "render/shading_hosts.h"
#include "stage/scene_setup.h"

namespace {

using namespace preview;
using napsheen_bench::Block;
using napsheen_bench::PairedRatio;

double seconds_of(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Every shading call the re-shading makes, without its pixels: the floor.
uint64_t bare_calls(const RecordedStage& stage, const MaterialInstance& material, const LoadedShader& shader)
{
    ShadingHosts hosts(stage.scene(), material, shader, 1);
    HostState& host = hosts[0];
    const std::size_t lights = stage.scene().lights.size();
    for (int tile = 0; tile < stage.tile_count(); ++tile) {
        const TileRecording& recording = stage.tile(tile);
        const uint16_t* delivered = recording.delivered.data();
        const LightSampleAnswer* samples = recording.light_samples.data();
        for (const RecordedHit& hit : recording.hits) {
            const ReplayedAnswers answers{delivered, samples, hit.irradiance};
            for (std::size_t light = 0; light < lights; ++light)
                samples += *delivered++;
            host.replay = &answers;
            shade_cloth(host, hosts.shade(), hit.hit, hit.ray_dir, SampleSeed{});
        }
    }
    host.replay = nullptr;
    return host.shading_calls;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

struct Measured {
    PairedRatio to_bare, to_render, to_record;
    double render_ms = 0, record_ms = 0, reshade_ms = 0, bare_ms = 0;
};

Measured measure(const std::shared_ptr<const Scene>& scene, const RecordedStage& stage,
                 const MaterialInstance& material, const LoadedShader& shader, int rounds)
{
    std::vector<double> render_s, record_s, reshade_s, bare_s;
    const RenderSettings one_thread{stage.width(), stage.height(), stage.samples_per_pixel(), 1};
    const std::vector<Block> blocks = {
        [&] {
            return reshade_s.emplace_back(seconds_of([&] {
                RenderCounts counts;
                reshade(stage, material, shader, 1, counts);
            }));
        },
        [&] { return bare_s.emplace_back(seconds_of([&] { bare_calls(stage, material, shader); })); },
        [&] {
            return render_s.emplace_back(seconds_of([&] {
                Progress progress(1, false);
                RenderCounts counts;
                render(*scene, material, shader, one_thread, progress, counts);
            }));
        },
        [&] {
            return record_s.emplace_back(seconds_of([&] {
                RecordedStage fresh(scene, stage.width(), stage.height(), stage.samples_per_pixel());
                fresh.record(1, nullptr, std::size_t{1} << 34);
            }));
        },
    };
    const std::vector<PairedRatio> ratios = napsheen_bench::paired_ratios(blocks, rounds);
    return {ratios[0], ratios[1], ratios[2], 1e3 * median(render_s), 1e3 * median(record_s),
            1e3 * median(reshade_s), 1e3 * median(bare_s)};
}

// The whole number the text is, or -1.
long whole_number(const char* text)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' ? value : -1;
}

PairedRatio inverse(const PairedRatio& r) { return {1.0 / r.median, 1.0 / r.upper_quartile, 1.0 / r.lower_quartile}; }

std::string quartiles(const PairedRatio& r)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2fx (quartiles %.2f-%.2f)", r.median, r.lower_quartile, r.upper_quartile);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    const long size_given = argc > 1 ? whole_number(argv[1]) : 400;
    const long rounds_given = argc > 2 ? whole_number(argv[2]) : 5;
    if (size_given < 1 || size_given > 4096 || rounds_given < 1 || rounds_given > 1000) {
        std::fprintf(stderr, "usage: napsheen_reshade_bench [SIZE 1-4096] [ROUNDS 1-1000]\n");
        return 2;
    }
    const int size = static_cast<int>(size_given);
    const int rounds = static_cast<int>(rounds_given);
    SceneSettings settings;
    settings.width = settings.height = size;
    const auto scene = std::make_shared<const Scene>(build_scene(settings));
    const LoadedShader shader(NAPSHEEN_LIBRARY_PATH);
    MaterialSettings edited;
    edited.values = presets().front().values;
    edited.values.retro_weight = 0.8f; // an edit of the default material, as a dragged slider makes
    const MaterialInstance material(edited, *scene);
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

    std::printf("\n== Re-shading a material edit: the default stage, %dx%d, %d rounds of whole images ==\n", size,
                size, rounds);
    for (const int spp : {8, 1}) {
        RecordedStage stage(scene, size, size, spp);
        stage.record(cores, nullptr, std::size_t{1} << 34);
        const Measured m = measure(scene, stage, material, shader, rounds);
        // What else an image of the page costs: its PNG, as the server encodes a quick one.
        std::vector<double> all_cores, encoding;
        for (int run = 0; run < rounds; ++run) {
            Image image;
            all_cores.push_back(seconds_of([&] {
                RenderCounts counts;
                image = reshade(stage, material, shader, cores, counts);
            }));
            encoding.push_back(
                seconds_of([&] { encoded_image(image, ImageFormat::png, {}, PngCompression::fastest); }));
        }
        std::printf("  %d sample%s per pixel: %.2f M shading calls, %.2f M light samples; the recording holds %.1f MB\n",
                    spp, spp == 1 ? "" : "s", 1e-6 * static_cast<double>(stage.cloth_samples()),
                    1e-6 * static_cast<double>(stage.delivered_samples()),
                    static_cast<double>(stage.bytes()) / 1e6);
        std::printf("    re-shade / its bare shading calls:   %s  (goal <= 1.5)\n", quartiles(m.to_bare).c_str());
        std::printf("    full render / re-shade:               %s\n", quartiles(inverse(m.to_render)).c_str());
        std::printf("    recording the stage / re-shade:       %s\n", quartiles(inverse(m.to_record)).c_str());
        std::printf("    1 thread, medians: render %.0f ms, record %.0f ms, re-shade %.0f ms, bare calls %.0f ms\n",
                    m.render_ms, m.record_ms, m.reshade_ms, m.bare_ms);
        std::printf("    re-shade on %d threads: %.0f ms; its fast PNG: %.0f ms (medians of %d)\n", cores,
                    1e3 * median(all_cores), 1e3 * median(encoding), rounds);
    }
    std::printf("  A new stage's first image is its recording and a re-shade; a material edit's, a re-shade.\n");
    return 0;
}
