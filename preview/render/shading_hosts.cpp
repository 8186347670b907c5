/*
 * Gives each shading thread its own host state, pointing at the scene and material. Runs the
 * shader's init and exit once each, on the first state.
 */
#include "render/shading_hosts.h"

#include <algorithm>

namespace preview {

ShadingHosts::ShadingHosts(const Scene& scene, const MaterialInstance& material, const LoadedShader& shader,
                           int threads)
    : material_(material), shader_(shader), hosts_(static_cast<std::size_t>(std::max(1, threads)))
{
    for (HostState& host : hosts_) {
        host.scene = &scene;
        host.material = &material;
        host.mi.shader = material.record().call();
    }
    // Init needs hosts_ to be non-empty, which max(1, threads) above ensures: zero or negative
    // threads still give one state.
    shader_.init_instance(&hosts_[0].mi, material_.record().params());
}

ShadingHosts::~ShadingHosts() { shader_.exit_instance(&hosts_[0].mi, material_.record().params()); }

void ShadingHosts::add_counts(RenderCounts& counts, int working) const
{
    for (const HostState& host : hosts_) {
        counts.shading_calls += host.shading_calls;
        counts.light_samples += host.light_samples;
    }
    counts.threads = std::max(counts.threads, working);
}

} // namespace preview
