// napsheen-preview: loads napSheen.so as the renderer does and renders the
// material to an image, or serves the look-development page. Exit code 2 for
// any problem the user can act on.
#include <iostream>

#include "command_line/metadata.h"
#include "command_line/options.h"
#include "command_line/run.h"
#include "render/loaded_shader.h"
#include "server/web_server.h"
#include "util/failure.h"
#include "util/interruption.h"

namespace preview {

namespace {

int run(int argc, char** argv)
{
    install_interrupt_handlers();
    const std::optional<Options> options = parse_command_line(argc, argv);
    if (!options)
        return 0;
    if (options->print_mi) {
        print_material(*options);
        return 0;
    }
    const LoadedShader shader(options->library);
    if (options->mode == Mode::serve)
        serve(*options, shader);
    else
        render_and_write(*options, shader, image_text(*options, argc, argv));
    return 0;
}

} // namespace
} // namespace preview

int main(int argc, char** argv)
{
    try {
        return preview::run(argc, argv);
    } catch (const preview::Failure& failure) {
        std::cerr << "napsheen-preview: " << failure.what() << '\n';
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "napsheen-preview: internal error: " << error.what() << '\n';
        return 1;
    }
}
