// The host states of the threads that shade one material instance on a
// scene, with the instance's init and exit calls around their work.
#ifndef NAPSHEEN_PREVIEW_SHADING_HOSTS_H
#define NAPSHEEN_PREVIEW_SHADING_HOSTS_H

#include <vector>

#include "render/host_state.h"
#include "render/loaded_shader.h"
#include "render/renderer.h"

namespace preview {

class ShadingHosts {
public:
    // Calls the instance's init; `threads` states (at least one).
    ShadingHosts(const Scene& scene, const MaterialInstance& material, const LoadedShader& shader, int threads);
    ~ShadingHosts(); // the instance's exit
    ShadingHosts(const ShadingHosts&) = delete;
    ShadingHosts& operator=(const ShadingHosts&) = delete;

    HostState& operator[](int thread) { return hosts_[static_cast<std::size_t>(thread)]; }
    napSheen_fn* shade() const { return shader_.shade(); }

    // Adds the calls and samples of every thread to `counts`, and `working`,
    // the threads that had work, to its most.
    void add_counts(RenderCounts& counts, int working) const;

private:
    const MaterialInstance& material_;
    const LoadedShader& shader_;
    std::vector<HostState> hosts_;
};

} // namespace preview

#endif
