// An image shaded again from a recorded stage (recorded_stage.h): the
// library is called for every camera sample on the cloth as the renderer
// calls it, with the same state, record and seeds, and the host answers
// from the recording what it would compute, so the image is the renderer's
// image of that material, bit for bit, without a ray cast.
#ifndef NAPSHEEN_PREVIEW_RESHADE_H
#define NAPSHEEN_PREVIEW_RESHADE_H

#include "image/image.h"
#include "render/loaded_shader.h"
#include "render/material_instance.h"
#include "render/recorded_stage.h"
#include "render/renderer.h"
#include "render/sample_sums.h"

namespace preview {

// The image of `material` on the recorded stage, which must be complete and
// the scene the material was made for; `cloth_layer` as in RenderSettings.
// A shading call that changes the state's point or normal (the library
// writes only the result and the direction) is made again with the host's
// answers computed. Stopped by `stop_requested`, it returns with the tiles
// it did not reach left black.
Image reshade(const RecordedStage& stage, const MaterialInstance& material, const LoadedShader& shader, int threads,
              RenderCounts& counts, const StopRequested& stop_requested = nullptr, bool cloth_layer = false);

// The same as the first pass of `sums` (sample_sums.h), which must be empty
// and of the stage's size and samples: true when it is whole, as
// render_pass.
bool reshade_pass(const RecordedStage& stage, const MaterialInstance& material, const LoadedShader& shader,
                  int threads, SampleSums& sums, RenderCounts& counts, const StopRequested& stop_requested = nullptr);

} // namespace preview

#endif
