/*
 * Keeps work between requests: built scenes by key, recordings for re-shading, the running sums of
 * passes, the albedo plot, and whether the served model has texture coordinates. SceneCache and
 * RecordingCache evict by a use counter that goes up on each hit or insertion; the smallest value
 * leaves first. PassCache gets its first pass from RecordingCache::first_pass. That call chooses
 * between re-shading a complete recording, continuing one, and a full render; further passes come
 * from render_pass. Only ModelCoordinates locks; the other caches rely on their callers taking
 * turns.
 */
#include "server/caches.h"

#include <algorithm>
#include <cmath>

#include "command_line/metadata.h"
#include "image/encoded_image.h"
#include "render/albedo.h"
#include "render/reshade.h"
#include "stage/obj_mesh.h"

namespace preview {

std::shared_ptr<const Scene> SceneCache::get(const std::string& key, const SceneSettings& settings)
{
    for (Kept& kept : kept_)
        if (kept.key == key) {
            // A hit bumps the use counter, so this scene becomes the last to go.
            kept.last_used = ++uses_;
            return kept.scene;
        }
    if (kept_.size() >= kMostScenes) // the oldest stage's memory goes before the new one's is taken
        kept_.erase(std::min_element(kept_.begin(), kept_.end(),
                                     [](const Kept& a, const Kept& b) { return a.last_used < b.last_used; }));
    // E.g. with two scenes kept at last_used 3 and 5, the one at 3 is erased, then the new scene
    // is built and given 6.
    kept_.push_back({key, std::make_shared<const Scene>(build_scene(settings)), ++uses_});
    // Counts builds only, not hits.
    ++built_;
    return kept_.back().scene;
}

std::optional<ModelCoordinates::Known> ModelCoordinates::looked_at(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return std::nullopt;
    const std::filesystem::file_time_type time = std::filesystem::last_write_time(path, error);
    if (error)
        return std::nullopt;
    // Size and last write time together stand for the file's state; has_uvs starts false and is
    // filled in by the caller.
    return Known{path, size, time, false};
}

bool ModelCoordinates::has_uvs(const std::string& path)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    std::optional<Known> now = looked_at(path);
    // Answers from memory only for the same path with unchanged size and time; a file that cannot
    // be looked at is read every time.
    if (known_ && now && known_->path == path && known_->size == now->size && known_->time == now->time)
        return known_->has_uvs;
    const bool has = !read_obj_mesh(path).uv_triangles.empty(); // refuses a file gone or spoilt, as a render would
    ++read_;
    // When the file's size or time cannot be read, the earlier knowledge stays as it was.
    if (now) {
        now->has_uvs = has;
        known_ = now;
    }
    return has;
}

void ModelCoordinates::note(const std::string& path, bool has_uvs)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    // Replaces what was known, even for another path; a file that cannot be looked at leaves
    // nothing known.
    known_ = looked_at(path);
    if (known_)
        known_->has_uvs = has_uvs;
}

int ModelCoordinates::read() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return read_;
}

bool RecordingCache::may_fit(const Scene& scene, const RenderSettings& settings) const
{
    // A complete recording of the same scene and size is scaled by the ratio of samples per pixel;
    // e.g. 12 MB at 1 sample predicts 96 MB at 8, which a 64 MB bound refuses.
    for (const Entry& e : entries_)
        if (e.scene.get() == &scene && e.stage && e.stage->complete() && e.width == settings.width &&
            e.height == settings.height &&
            static_cast<double>(e.stage->bytes()) * settings.samples_per_pixel / e.samples_per_pixel >
                static_cast<double>(most_bytes_))
            return false;
    // With no complete recording to judge by, the recording is tried.
    return true;
}

RecordingCache::Entry& RecordingCache::entry(const std::shared_ptr<const Scene>& scene, const RenderSettings& settings)
{
    for (Entry& e : entries_)
        if (e.scene == scene && e.width == settings.width && e.height == settings.height &&
            e.samples_per_pixel == settings.samples_per_pixel)
            return e;
    // Judged before the eviction below, so the entry about to leave can still serve as the size
    // estimate.
    const bool fits = RecordedStage::recordable(*scene, settings.samples_per_pixel) && may_fit(*scene, settings);
    if (entries_.size() >= kMostRecordings)
        entries_.erase(std::min_element(entries_.begin(), entries_.end(),
                                        [](const Entry& a, const Entry& b) { return a.last_used < b.last_used; }));
    std::unique_ptr<RecordedStage> stage;
    // An image judged too large still gets an entry, with no stage, so later requests for it
    // render in full without judging again.
    if (fits) {
        stage = std::make_unique<RecordedStage>(scene, settings.width, settings.height, settings.samples_per_pixel);
        ++counts_.recordings;
    }
    entries_.push_back({scene, std::move(stage), settings.width, settings.height, settings.samples_per_pixel, 0});
    return entries_.back();
}

void RecordingCache::keep_two_scenes(const std::shared_ptr<const Scene>& scene)
{
    // Moves scene to the front and drops any third; e.g. scenes [B, A] asked for C become [C, B],
    // and A's entries are erased.
    scenes_.erase(std::remove(scenes_.begin(), scenes_.end(), scene), scenes_.end());
    scenes_.insert(scenes_.begin(), scene);
    if (scenes_.size() > 2)
        scenes_.resize(2);
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) {
                                      return std::find(scenes_.begin(), scenes_.end(), e.scene) == scenes_.end();
                                  }),
                   entries_.end());
}

bool RecordingCache::drop_other_scenes(const Scene& scene)
{
    const std::size_t before = entries_.size();
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) { return e.scene.get() != &scene; }),
                   entries_.end());
    return entries_.size() != before;
}

std::size_t RecordingCache::room_for(const Entry& entry) const
{
    // Only called for an entry with a stage; its own bytes are not counted against it. E.g. a 256
    // MiB bound with 200 MiB held by others leaves 56 MiB, and others over the bound leave 0.
    const std::size_t others = bytes() - entry.stage->bytes();
    return others < most_bytes_ ? most_bytes_ - others : 0;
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
    // Sums of exactly one pass, so the image is that first pass alone.
    SampleSums sums(settings.width, settings.height, settings.samples_per_pixel);
    first_pass(scene, material, shader, settings, stop, counts, sums);
    return sums.image(settings.cloth_layer);
}

bool RecordingCache::first_pass(const std::shared_ptr<const Scene>& scene, const MaterialInstance& material,
                                const LoadedShader& shader, const RenderSettings& settings, const StopRequested& stop,
                                RenderCounts& counts, SampleSums& sums)
{
    // Runs first, so a third scene's entries and their memory are gone before this scene records.
    keep_two_scenes(scene);
    Entry* e = &entry(scene, settings);
    e->last_used = ++uses_;
    // An incomplete stage, whether new or left by a stopped request, goes on recording; a complete
    // one goes straight to re-shading.
    if (e->stage && !e->stage->complete()) {
        RecordedStage::Outcome outcome = e->stage->record(settings.threads, stop, room_for(*e));
        // The older stage's recordings give their room to the one in use, only
        // once it needs it: a request given up on soon needs none.
        if (outcome == RecordedStage::Outcome::too_large && drop_other_scenes(*scene)) {
            // Erasing entries moves the survivors in the vector, so the pointer is looked up
            // again; it finds the same entry, now with more room.
            e = &entry(scene, settings);
            outcome = e->stage->record(settings.threads, stop, room_for(*e));
        }
        if (outcome == RecordedStage::Outcome::stopped)
            return false;
        if (outcome == RecordedStage::Outcome::too_large)
            e->stage.reset();
    }
    if (!e->stage) {
        ++counts_.rendered;
        Progress progress(tile_count(settings.width, settings.height), false);
        return render_pass(*scene, material, shader, settings.threads, sums, progress, counts, stop);
    }
    ++counts_.reshaded;
    return reshade_pass(*e->stage, material, shader, settings.threads, sums, counts, stop);
}

namespace {

// Relative noise after `passes` passes is the square root of (passes - 1) times the mean square
// change of the last pass, divided by the mean luminance. E.g. a mean square change of 0.01 and 5
// passes give sqrt(0.04) = 0.2; over a mean of 0.5 that is 0.4. An all-black image gives 0.
double noise_of_last_pass(const std::vector<float>& before, const std::vector<float>& after, int passes)
{
    double square_change = 0.0, sum = 0.0;
    for (std::size_t i = 0; i < after.size(); ++i) {
        const double change = static_cast<double>(after[i]) - static_cast<double>(before[i]);
        square_change += change * change;
        sum += static_cast<double>(after[i]);
    }
    const double pixels = static_cast<double>(after.size());
    const double noise = std::sqrt(static_cast<double>(passes - 1) * square_change / pixels);
    return sum > 0.0 ? noise / (sum / pixels) : 0.0;
}

} // namespace

Image PassCache::image(const std::string& key, RecordingCache& recordings, const std::shared_ptr<const Scene>& scene,
                       const MaterialInstance& material, const LoadedShader& shader, const RenderSettings& settings,
                       const StopRequested& stop, RenderCounts& counts)
{
    // Starts over for another image, or for fewer passes than the sums hold, since passes cannot
    // be taken out of the sums.
    if (!sums_ || key_ != key || sums_->passes() > settings.passes) {
        key_.clear(); // the old sums' memory goes before the new ones' is taken
        sums_.reset();
        before_last_.clear();
        sums_ = std::make_unique<SampleSums>(settings.width, settings.height, settings.samples_per_pixel);
        key_ = key;
    }
    // A repeat of the last request's pass count renders nothing and keeps the noise estimated
    // then.
    const bool asked_before = sums_->passes() == settings.passes;
    bool whole = true;
    // Only fresh sums take their first pass from the recordings; every later pass is a full
    // render.
    if (sums_->passes() == 0) {
        whole = recordings.first_pass(scene, material, shader, settings, stop, counts, *sums_);
        passes_rendered_ += whole ? 1 : 0;
    }
    Progress progress(tile_count(settings.width, settings.height), false);
    while (whole && sums_->passes() < settings.passes) {
        // Keeps the luminances from before the last pass only, since the estimate needs just the
        // last two states.
        if (sums_->passes() + 1 == settings.passes)
            before_last_ = sums_->luminances();
        whole = render_pass(*scene, material, shader, settings.threads, *sums_, progress, counts, stop);
        passes_rendered_ += whole ? 1 : 0;
    }
    Image image = sums_->image(settings.cloth_layer);
    // Partial sums from a stopped render are dropped, so the next request starts over.
    if (!whole) {
        key_.clear();
        sums_.reset();
        before_last_.clear();
        relative_noise_ = -1.0;
    } else if (!asked_before) {
        relative_noise_ = settings.passes > 1 ? noise_of_last_pass(before_last_, sums_->luminances(), settings.passes) : -1.0;
    }
    return image;
}

AlbedoPlot AlbedoCache::get(const MaterialSettings& material, const LoadedShader& shader, const std::string& font,
                            const std::function<bool()>& stop)
{
    const std::string key = material_text(material); // every field's bits, the lights, the connections
    // An empty png means there is no plot yet, which is also the state after a stopped measure.
    if (plot_.png.empty() || key_ != key) {
        // Key and plot are cleared first, so a stopped measure leaves the cache empty and the next
        // call measures again.
        key_.clear();
        plot_ = {};
        const std::vector<AlbedoRow> rows = directional_albedo(material, shader, stop);
        // A stopped measure returns an empty plot and is neither kept nor counted.
        if (stop && stop())
            return {};
        plot_ = {encoded_image(albedo_plot(rows, font), ImageFormat::png, {}), albedo_warning(rows)};
        key_ = key;
        ++measured_;
    }
    return plot_;
}

} // namespace preview
