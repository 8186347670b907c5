// What a command-line run does once its options are read: prints the
// material as a shader instance (--print-mi), or renders the image, the
// contact sheet, the gallery or the albedo report and writes it.
#ifndef NAPSHEEN_PREVIEW_COMMAND_LINE_RUN_H
#define NAPSHEEN_PREVIEW_COMMAND_LINE_RUN_H

#include "command_line/options.h"
#include "image/image_files.h"
#include "render/loaded_shader.h"

namespace preview {

// --print-mi: the material on standard output, its light names checked
// against the stage as a render checks them.
void print_material(const Options& options);

// A render, sweep, gallery or albedo run, written to options.output with
// `text` embedded.
void render_and_write(const Options& options, const LoadedShader& shader, const ImageText& text);

} // namespace preview

#endif
