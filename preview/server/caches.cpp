#include "server/caches.h"

#include <algorithm>

#include "command_line/metadata.h"
#include "image/encoded_image.h"
#include "render/albedo.h"
#include "render/reshade.h"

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

bool RecordingCache::may_fit(const RenderSettings& settings) const
{
    for (const Entry& e : entries_)
        if (e.stage && e.stage->complete() && e.width == settings.width && e.height == settings.height &&
            static_cast<double>(e.stage->bytes()) * settings.samples_per_pixel / e.samples_per_pixel >
                static_cast<double>(most_bytes_))
            return false;
    return true;
}

RecordingCache::Entry& RecordingCache::entry(const RenderSettings& settings)
{
    for (Entry& e : entries_)
        if (e.width == settings.width && e.height == settings.height &&
            e.samples_per_pixel == settings.samples_per_pixel)
            return e;
    const bool fits = RecordedStage::recordable(*scene_, settings.samples_per_pixel) && may_fit(settings);
    if (entries_.size() >= kMostRecordings)
        entries_.erase(std::min_element(entries_.begin(), entries_.end(),
                                        [](const Entry& a, const Entry& b) { return a.last_used < b.last_used; }));
    std::unique_ptr<RecordedStage> stage;
    if (fits) {
        stage = std::make_unique<RecordedStage>(scene_, settings.width, settings.height, settings.samples_per_pixel);
        ++counts_.recordings;
    }
    entries_.push_back({std::move(stage), settings.width, settings.height, settings.samples_per_pixel, 0});
    return entries_.back();
}

std::size_t RecordingCache::bytes() const
{
    std::size_t total = 0;
    for (const Entry& e : entries_)
        total += e.stage ? e.stage->bytes() : 0;
    return total;
}

Image RecordingCache::image(const std::shared_ptr<const Scene>& scene, const MaterialInstance& material,
                            const LoadedShader& shader, const RenderSettings& settings, const StopRequested& stop,
                            RenderCounts& counts)
{
    if (scene != scene_) {
        entries_.clear(); // the old stage's memory goes before the new one's is taken
        scene_ = scene;
    }
    Entry& e = entry(settings);
    e.last_used = ++uses_;
    if (e.stage && !e.stage->complete()) {
        const std::size_t others = bytes() - e.stage->bytes();
        const std::size_t room = others < most_bytes_ ? most_bytes_ - others : 0;
        const RecordedStage::Outcome outcome = e.stage->record(settings.threads, stop, room);
        if (outcome == RecordedStage::Outcome::stopped)
            return Image(settings.width, settings.height);
        if (outcome == RecordedStage::Outcome::too_large)
            e.stage.reset();
    }
    if (!e.stage) {
        ++counts_.rendered;
        Progress progress(tile_count(settings), false);
        return render(*scene, material, shader, settings, progress, counts, stop);
    }
    ++counts_.reshaded;
    return reshade(*e.stage, material, shader, settings.threads, counts, stop, settings.cloth_layer);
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
