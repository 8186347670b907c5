/*
 * Lays out one swatch per material, three to a row, each rendered on the same scene and labelled
 * beneath with the preset name at the same index. check_gallery_size computes the sheet's size
 * from swatch count and size alone, taking the label band as twice the font size, so an oversized
 * gallery fails before any render; render_gallery then builds the sheet from the text renderer's
 * line height.
 */
#include "render/gallery.h"

#include <algorithm>

#include "image/text.h"
#include "material/presets.h"
#include "render/material_instance.h"
#include "util/failure.h"
#include "util/values.h"

namespace preview {

namespace {

constexpr int kColumns = 3, kGap = 8;
const Rgb kSheet{0.015f, 0.015f, 0.018f};
const Rgb kLabel{0.85f, 0.85f, 0.85f};

// Rows round up: 7 swatches need 3 rows.
int rows_for(std::size_t swatches) { return static_cast<int>((swatches + kColumns - 1) / kColumns); }
// Fewer than three swatches narrow the sheet to their count.
int columns_for(std::size_t swatches) { return static_cast<int>(std::min<std::size_t>(swatches, kColumns)); }

// Labels about a twelfth of the swatch, readable from 8 to 20 pixels.
int label_size(int swatch_width) { return std::clamp(swatch_width / 12, 8, 20); }

} // namespace

int64_t gallery_units(std::size_t swatches, const RenderSettings& swatch)
{
    return static_cast<int64_t>(swatches) * tile_count(swatch);
}

void check_gallery_size(std::size_t swatches, int swatch_width, int swatch_height)
{
    // Computed in long long so that a huge --size cannot overflow int before the comparison.
    const long long label = 2LL * label_size(swatch_width);
    const long long width = static_cast<long long>(columns_for(swatches)) * (swatch_width + kGap) + kGap;
    const long long height = static_cast<long long>(rows_for(swatches)) * (swatch_height + label + kGap) + kGap;
    if (width > kLargestSide || height > kLargestSide)
        throw Failure("--gallery: the gallery would be " + std::to_string(width) + "x" + std::to_string(height) +
                      " pixels; at most " + std::to_string(kLargestSide) + "x" + std::to_string(kLargestSide) +
                      ": use a smaller --size");
}

Image render_gallery(const std::vector<MaterialSettings>& materials, const Scene& scene, const LoadedShader& shader,
                     const RenderSettings& swatch, const std::string& font_path, Progress& progress,
                     RenderCounts& counts)
{
    const TextRenderer text(font_path, label_size(swatch.width));
    const int label_height = text.line_height() + kGap / 2;
    const int cell_width = swatch.width + kGap, cell_height = swatch.height + label_height + kGap;
    // Every cell is swatch width plus gap wide and swatch, label and gap high, plus one outer gap
    // on each sheet edge.
    Image sheet(columns_for(materials.size()) * cell_width + kGap, rows_for(materials.size()) * cell_height + kGap);
    fill_rect(sheet, 0, 0, sheet.width, sheet.height, kSheet);
    for (std::size_t i = 0; i < materials.size(); ++i) {
        const MaterialInstance instance(materials[i], scene);
        const Image image = render(scene, instance, shader, swatch, progress, counts);
        // Swatch i goes in column i % 3 of row i / 3: swatch 4 lands in column 1 of row 1.
        const int x = kGap + static_cast<int>(i % kColumns) * cell_width;
        const int y = kGap + static_cast<int>(i / kColumns) * cell_height;
        paste(sheet, image, x, y);
        // The name is taken by index, so materials must be in presets() order; at() throws if
        // there are more materials than presets.
        const std::string name = presets().at(i).name;
        // A name wider than its swatch gives a centred position left of x; max then starts it at
        // the swatch's left edge instead.
        const int centred = x + (swatch.width - text.width(name)) / 2;
        text.draw(sheet, std::max(x, centred), y + swatch.height + text.line_height() - text.line_height() / 4, name,
                  kLabel);
    }
    return sheet;
}

} // namespace preview
