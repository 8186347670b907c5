// napsheen-convert's command line.
#ifndef NAPSHEEN_CONVERT_COMMAND_LINE_H
#define NAPSHEEN_CONVERT_COMMAND_LINE_H

#include <optional>
#include <string>
#include <vector>

#include "conversion.h"
#include "mtlx_writer.h"

namespace napsheen::convert {

struct Options {
    std::string scene;
    std::vector<std::string> instances; // all of the file's when empty
    std::string output = "out";
    bool gltf = true, glb = true, mtlx = true, report = true;
    std::vector<MtlxModel> mtlx_models{MtlxModel::open_pbr_surface};
    FitSettings fit;
    std::string declaration; // napSheen.mi beside the program, else the source tree's, when empty
    bool quiet = false;
};

// The options of argv, or nothing after printing the help or the version.
// InputError with a one-line message for anything malformed.
std::optional<Options> parse_command_line(int argc, const char* const* argv);

} // namespace napsheen::convert

#endif
