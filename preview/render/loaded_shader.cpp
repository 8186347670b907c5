/*
 * Opens the shader library and checks its version against the header this preview was built with.
 * It brackets the library's lifetime with shader-wide init and exit calls, each on a zeroed state
 * with no record. The flag that shader-wide init writes decides whether per-instance init and exit
 * run around each record.
 */
#include "render/loaded_shader.h"

#include <stdexcept>

#include "util/executable.h"
#include "util/failure.h"

namespace preview {

std::string default_library_path() { return beside_executable("napSheen.so"); }

namespace {

napsheen::host::ShaderLibrary open_library(const std::string& path)
{
    // A name without a slash would be searched for on the library path, not here.
    const std::string opened = path.find('/') == std::string::npos ? "./" + path : path;
    try {
        return napsheen::host::load_shader_library(opened);
    } catch (const std::runtime_error& error) {
        // dlerror repeats the path the loader's message already names.
        std::string message = error.what();
        // A doubled "path: path: " prefix is collapsed into one before the message is shown.
        const std::string repeated = opened + ": " + opened + ": ";
        if (const std::size_t at = message.find(repeated); at != std::string::npos)
            message.replace(at, repeated.size(), opened + ": ");
        throw Failure("--library: " + message);
    }
}

} // namespace

LoadedShader::LoadedShader(const std::string& path) : library_(open_library(path))
{
    const int version = library_.version();
    if (version != NAPSHEEN_VERSION)
        throw Failure("--library: " + path + " is napSheen version " + std::to_string(version) +
                      "; this preview needs version " + std::to_string(NAPSHEEN_VERSION));
    miState state{};
    // A null record marks the shader-wide call, which writes into instance_init_ whether
    // per-instance calls are wanted.
    library_.init(&state, nullptr, &instance_init_);
}

LoadedShader::~LoadedShader()
{
    miState state{};
    library_.exit(&state, nullptr);
}

void LoadedShader::init_instance(miState* state, const napSheen_params* record) const
{
    if (instance_init_) {
        // A per-instance init may write this flag too, but its value is not used.
        miBoolean unused = miFALSE;
        library_.init(state, record, &unused);
    }
}

void LoadedShader::exit_instance(miState* state, const napSheen_params* record) const
{
    if (instance_init_)
        library_.exit(state, record);
}

} // namespace preview
