// The command line: every parameter of the record as a flag named after its
// field, presets, connections, sweeps, the light set-up, image and sampling.
#ifndef NAPSHEEN_PREVIEW_OPTIONS_H
#define NAPSHEEN_PREVIEW_OPTIONS_H

#include <optional>
#include <string>
#include <vector>

#include "material/material.h"
#include "material/sweep.h"
#include "stage/scene_setup.h"

namespace preview {

enum class Mode { render, sweep, albedo, gallery, serve };

// --serve: the look-development page's server (web_server.h).
struct ServeSettings {
    std::string address = "127.0.0.1";
    int port = 8080; // 0: any free port
};

struct Options {
    Mode mode = Mode::render;
    std::string output;
    std::string library;
    std::string font;
    int samples_per_pixel = 8;
    int threads = 1;
    bool quiet = false;
    std::vector<std::string> given_flags; // the flags on the command line, by their long names
    SceneSettings scene;       // its width and height are the image's, or each swatch's
    MaterialSettings material;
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

// One flag of the command line, as its help describes it.
struct FlagInfo {
    std::string name;  // long name without the dashes: "diffuse-color"
    std::string group; // its heading in --help
    std::string description;
    std::string value_form; // "R,G,B[,A]", "N", ...; empty for a flag that takes no value
};

// Every flag, in --help order.
std::vector<FlagInfo> flag_table();

// Failure naming the first problem; none when help or the list of presets
// was asked for and printed.
std::optional<Options> parse_command_line(int argc, char** argv);

// The same, of arguments that follow the program's name.
std::optional<Options> parse_arguments(const std::vector<std::string>& arguments);

} // namespace preview

#endif
