#include "server/caches.h"

#include "command_line/metadata.h"
#include "image/encoded_image.h"
#include "render/albedo.h"

namespace preview {

std::shared_ptr<const Scene> SceneCache::get(const std::string& key, const SceneSettings& settings)
{
    if (!scene_ || key_ != key) {
        scene_.reset(); // the old stage's memory goes before the new one's is taken
        key_.clear();
        scene_ = std::make_shared<const Scene>(build_scene(settings));
        key_ = key;
        ++built_;
    }
    return scene_;
}

AlbedoPlot AlbedoCache::get(const MaterialSettings& material, const LoadedShader& shader, const std::string& font,
                            const std::function<bool()>& stop)
{
    const std::string key = material_text(material); // every field's bits, the lights, the connections
    if (plot_.png.empty() || key_ != key) {
        key_.clear();
        plot_ = {};
        const std::vector<AlbedoRow> rows = directional_albedo(material, shader, stop);
        if (stop && stop())
            return {};
        plot_ = {encoded_image(albedo_plot(rows, font), ImageFormat::png, {}), albedo_warning(rows)};
        key_ = key;
        ++measured_;
    }
    return plot_;
}

} // namespace preview
