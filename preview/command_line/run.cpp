/*
 * Carries out a command-line run once its options are read: render_and_write sends albedo mode to
 * albedo_report and every other mode to render_image, and print_material prints the material for
 * --print-mi. render_image builds the scene and the material instance and checks the output path
 * before it warns or renders, so a refusal comes before any work. It then renders the gallery, the
 * contact sheet or the single image, each with its own progress count, times the render, warns of
 * NaN pixels, writes the file and prints a summary. Warnings and the summary go to standard error;
 * standard output gets only the output path, the albedo table or the material text.
 */
#include "command_line/run.h"

#include <chrono>
#include <cstdio>
#include <iostream>

#include "command_line/coordinate_warnings.h"
#include "command_line/flag_warnings.h"
#include "command_line/likely_mistakes.h"
#include "material/material_text.h"
#include "render/albedo.h"
#include "render/contact_sheet.h"
#include "render/gallery.h"
#include "render/material_instance.h"
#include "render/renderer.h"
#include "stage/scene_setup.h"

namespace preview {

namespace {

// Starts timing when it is constructed; the steady clock is not moved by changes to the wall
// clock.
class Stopwatch {
public:
    double seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

RenderSettings render_settings(const Options& options)
{
    // The settings ask for an OpenEXR image only when the output path's format is exr.
    const bool exr = check_output_path(options.output) == ImageFormat::exr;
    return {options.scene.width, options.scene.height, options.samples_per_pixel, options.threads, exr, options.passes};
}

void warn(const std::string& warning) { std::cerr << "napsheen-preview: warning: " << warning << '\n'; }

// counted(1, "sample", "samples") gives "1 sample"; 0 and 8 give "0 samples" and "8 samples".
std::string counted(long long count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

void print_summary(const Options& options, double seconds, const RenderCounts& counts)
{
    if (options.quiet)
        return;
    const double calls_per_second = static_cast<double>(counts.shading_calls) / seconds;
    const double samples_per_second = static_cast<double>(counts.light_samples) / seconds;
    // A gallery counts one swatch per preset, and each sweep multiplies the count: a 5-step sweep
    // crossed with a 4-step one gives 20. A single render counts 1, and the "N swatches of" prefix
    // is left out.
    int swatches = options.mode == Mode::gallery ? static_cast<int>(options.gallery.size()) : 1;
    for (const Sweep& sweep : options.sweeps)
        swatches *= sweep.count;
    const std::string what = (swatches > 1 ? std::to_string(swatches) + " swatches of " : std::string()) +
                             std::to_string(options.scene.width) + "x" + std::to_string(options.scene.height);
    // The samples per pixel over all passes: --spp 8 --passes 4 prints "32 samples".
    const std::string samples = counted(static_cast<long long>(options.samples_per_pixel) * options.passes, "sample", "samples");
    const std::string threads = counted(counts.threads, "thread", "threads"); // those that had tiles to render
    std::fprintf(stderr,
                 "napsheen-preview: %s, %s per pixel, %s: %.2f s, %.2f M shading calls/s, %.2f M light samples/s\n",
                 what.c_str(), samples.c_str(), threads.c_str(), seconds, calls_per_second * 1e-6,
                 samples_per_second * 1e-6);
}

// Warnings come once the run is known to go ahead, so a refusal stays one
// line. `scene`, when the run has one, tells what was read of the model.
void print_warnings(const Options& options, const Scene* scene)
{
    // With no scene, as in the albedo report, the model counts as having coordinates, so no
    // warning rests on it.
    const auto model_has_uvs = [scene] { return scene == nullptr || scene->cloth_has_uvs; };
    // Printed in this order: what was read, flags without effect, missing texture coordinates,
    // then likely mistakes.
    for (const std::vector<std::string>& warnings :
         {options.input_warnings, flags_without_effect(options), missing_coordinates_warnings(options, model_has_uvs),
          likely_mistakes(options)})
        for (const std::string& warning : warnings)
            warn(warning);
}

// The gallery of presets on the stage, with its own progress bar.
Image gallery_image(const Options& options, const Scene& scene, const LoadedShader& shader,
                    const RenderSettings& settings, RenderCounts& counts)
{
    Progress progress(gallery_units(options.gallery.size(), settings), Progress::wanted(options.quiet));
    return render_gallery(options.gallery, scene, shader, settings, options.font, progress, counts);
}

// Renders the scene, the contact sheet or the gallery and writes it.
void render_image(const Options& options, const LoadedShader& shader, const ImageText& text)
{
    // The gallery's size is checked before the scene is built, so this refusal costs nothing.
    if (options.mode == Mode::gallery)
        check_gallery_size(options.gallery.size(), options.scene.width, options.scene.height);
    const Scene scene = build_scene(options.scene);
    const MaterialInstance material(options.material, scene); // checks the light names before any work
    check_output_path(options.output);
    print_warnings(options, &scene);

    const RenderSettings settings = render_settings(options);
    RenderCounts counts;
    const Stopwatch stopwatch;
    Image image;
    if (options.mode == Mode::gallery) {
        image = gallery_image(options, scene, shader, settings, counts);
    } else {
        const bool sheet = options.mode == Mode::sweep;
        // A contact sheet counts its progress in its own units; a single render counts tiles.
        Progress progress(sheet ? contact_sheet_units(options.sweeps, settings) : tile_count(settings),
                          Progress::wanted(options.quiet));
        image = sheet ? render_contact_sheet(options.sweeps, options.material, scene, shader, settings, options.font,
                                             progress, counts)
                      : render(scene, material, shader, settings, progress, counts);
    }
    // Read before the NaN check and the write, so the summary times the rendering alone.
    const double seconds = stopwatch.seconds();
    const std::string nan_warning = nan_pixels_warning(image);
    if (!nan_warning.empty())
        warn(nan_warning);
    write_image(options.output, image, text, options.display);
    print_summary(options, seconds, counts);
    // The path goes last, on standard output, where a script can read it.
    std::cout << options.output << '\n';
}

void albedo_report(const Options& options, const LoadedShader& shader, const ImageText& text)
{
    check_output_path(options.output);
    print_warnings(options, nullptr); // the albedo is measured without the scene
    const std::vector<AlbedoRow> rows = directional_albedo(options.material, shader);
    const Image plot = albedo_plot(rows, options.font);
    write_image(options.output, plot, text);
    print_albedo_table(rows, std::cout);
    const std::string warning = albedo_warning(rows);
    if (!warning.empty())
        std::cerr << "napsheen-preview: " << warning << '\n';
    std::cout << "# plot: " << options.output << '\n'; // a comment of the table, which stays machine-readable
}

} // namespace

// Builds and discards a MaterialInstance only for its light-name check; only the warnings about
// what was read are printed, not the flag warnings a render prints.
void print_material(const Options& options)
{
    // Made for its check of the light names, as a render makes it.
    // cppcheck-suppress unreadVariable
    const MaterialInstance checked(options.material, build_scene(options.scene));
    for (const std::string& warning : options.input_warnings)
        warn(warning);
    std::cout << material_text(options.material, options.instance);
}

void render_and_write(const Options& options, const LoadedShader& shader, const ImageText& text)
{
    // Albedo mode needs no scene, so it takes its own path; every other mode renders an image.
    if (options.mode == Mode::albedo)
        albedo_report(options, shader, text);
    else
        render_image(options, shader, text);
}

} // namespace preview
