// The command line: the settings of a render that it shares with the page
// (settings.h: the preset, every parameter of the record as a flag named
// after its field, the light list, the image, the stage and the light
// rig), and its own flags: the output, connections, sweeps, the gallery,
// the albedo, scene files, the page's server and the threads.
#ifndef NAPSHEEN_PREVIEW_OPTIONS_H
#define NAPSHEEN_PREVIEW_OPTIONS_H

#include <optional>
#include <string>
#include <vector>

#include "material/material.h"
#include "image/view_transform.h"
#include "material/sweep.h"
#include "stage/scene_setup.h"

namespace preview {

enum class Mode { render, sweep, albedo, gallery, serve };

// --serve: the look-development page's server (web_server.h).
struct ServeSettings {
    std::string address = "127.0.0.1";
    int port = 8080; // 0: any free port
    // A model, an environment image and textures the page offers (and
    // starts with), checked as the server starts; empty: none.
    std::string mesh, environment;
    std::string diffuse_texture = {}, sheen_texture = {}, normal_map = {};

    // The path given for a file setting ("mesh", "normal-map", ...); null for
    // a setting that names no file.
    const std::string* given_file(const std::string& setting) const;
    std::string* given_file(const std::string& setting)
    {
        return const_cast<std::string*>(static_cast<const ServeSettings&>(*this).given_file(setting));
    }
};

// The settings that name a file, which a look names only as none or given.
inline constexpr const char* kFileSettings[] = {"mesh", "environment", "diffuse-texture", "sheen-texture",
                                                "normal-map"};

struct Options {
    Mode mode = Mode::render;
    std::string output;
    std::string library;
    std::string font;
    int samples_per_pixel = 8;
    int passes = 1; // of samples_per_pixel samples each, averaged (render/sample_sums.h)
    Display display; // how a PNG shows the render: exposure and view
    int threads = 1;
    bool quiet = false;
    std::vector<std::string> given_flags; // the flags on the command line, by their long names
    SceneSettings scene;       // its width and height are the image's, or each swatch's
    MaterialSettings material;
    std::string preset;        // the preset the material started from, when one was named
    std::vector<std::string> input_warnings; // about what was read (a scene file's instance), printed as a run starts
    std::vector<Sweep> sweeps; // one or two in sweep mode

    // Scene files: --print-mi prints the material as a shader instance of
    // this name instead of rendering (scene_file_material.h, material_text.h).
    bool print_mi = false;
    std::string instance;

    std::vector<MaterialSettings> gallery; // in gallery mode: each preset's, in presets() order

    ServeSettings serve; // in serve mode
};

// Whether the command line gave this flag (by its long name: "--spp").
bool flag_given(const Options& options, const std::string& flag);

// Failure naming the first problem; none when help or the list of presets
// was asked for and printed.
std::optional<Options> parse_command_line(int argc, char** argv);

// The same, of arguments that follow the program's name.
std::optional<Options> parse_arguments(const std::vector<std::string>& arguments);

} // namespace preview

#endif
