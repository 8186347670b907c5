// Runs napsheen-preview for the tests, each run in a folder of its own test.
#ifndef NAPSHEEN_PREVIEW_TESTS_PREVIEW_RUNS_H
#define NAPSHEEN_PREVIEW_TESTS_PREVIEW_RUNS_H

#include <string>
#include <vector>

#include "image/image.h"
#include "image/image_files.h"
#include "run_program.h"

namespace preview_test {

using Args = std::vector<std::string>;

// The running GoogleTest test's own folder, emptied at its first use in the test.
std::string test_folder();

// napsheen-preview with these arguments.
ProgramRun run_preview(const Args& args, const RunSettings& settings = {});

// Renders quietly to test_folder()/name.exr and reads it back; a failed run
// is a test failure and gives an empty image.
preview::Image render(const Args& args, const std::string& name);

Args operator+(Args a, const Args& b);

// `arg` with "@" standing for `folder`.
std::string expand(const std::string& arg, const std::string& folder);

// Runs napsheen-preview on bad input, with its output in `folder` (which
// holds the test's input files), and checks that it is refused as the
// user's mistakes are: exit code 2, one line on standard error that names
// the program and contains `names`, nothing on standard output, and no
// file left behind in `folder`. "@" in `args` and `names` stands for `folder`.
void expect_refused(const Args& args, const std::string& names, const std::string& folder);

// Mean of r, g and b over the pixels fully covered by the cloth.
double cloth_mean(const preview::Image& image);

// The names in a folder, sorted.
std::vector<std::string> folder_entries(const std::string& folder);

// The value of a named text of an image file, or "" when it has none.
std::string text_named(const preview::ImageText& text, const std::string& key);

// Pixels whose channels are bit for bit the same in both images.
bool same_bits(const preview::Image& a, const preview::Image& b);

// Masks from the cloth's coverage (alpha). Each pixel's distance in pixels
// (8-neighbour steps) to the nearest pixel mostly off the cloth (alpha below
// 0.5), which is 0 itself.
std::vector<int> distance_to_background(const preview::Image& image);

// Mean of r, g and b over the fully covered pixels whose distance lies in
// [nearest, farthest]: a band along the silhouette, or the cloth's inner part.
double mean_at_distance(const preview::Image& image, const std::vector<int>& distance, int nearest, int farthest);

// Mean of r, g and b over the pixels where `mask` is true.
double masked_mean(const preview::Image& image, const std::vector<bool>& mask);

} // namespace preview_test

#endif
