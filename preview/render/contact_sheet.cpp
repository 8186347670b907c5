/*
 * Renders a contact sheet: for each cell of the grid spanned by the sweeps, it copies the base
 * material, sets each swept field to that cell's value, renders a swatch and pastes it with its
 * label lines beneath. fit_lettering runs before any swatch is rendered and picks the largest font
 * and label style that fit the swatch width, or throws a Failure. The sheet's size follows from
 * that choice: a heading band only when labels show values alone, and one label line per sweep
 * under every swatch.
 */
#include "render/contact_sheet.h"

#include <algorithm>

#include "render/material_instance.h"
#include "util/failure.h"

namespace preview {

namespace {

constexpr int kGap = 6;
constexpr int kLargestFont = 13, kSmallestFont = 7;
constexpr int kLabelMargin = 2; // each side of a label within its swatch's width
const Rgb kBackground{0.015f, 0.015f, 0.018f};
const Rgb kLabel{0.85f, 0.85f, 0.85f};

// The second sweep's count sets the rows; with a single sweep there is one row.
int rows_of(const std::vector<Sweep>& sweeps) { return sweeps.size() > 1 ? sweeps[1].count : 1; }

int sheet_width(const std::vector<Sweep>& sweeps, int swatch_width)
{
    // A gap before each column and one after the last: 4 columns of 100-pixel swatches give 4 *
    // 106 + 6 = 430 pixels.
    return sweeps.at(0).count * (swatch_width + kGap) + kGap;
}

std::string label(const Sweep& sweep, int i, bool with_name)
{
    const std::string value = format_value(sweep_value(sweep, i));
    // The field's name comes from kRecordFields at the sweep's field index.
    return with_name ? std::string(kRecordFields[sweep.field].name) + " " + value : value;
}

std::vector<std::string> all_labels(const std::vector<Sweep>& sweeps, bool with_names)
{
    std::vector<std::string> labels;
    for (const Sweep& sweep : sweeps)
        for (int i = 0; i < sweep.count; ++i)
            labels.push_back(label(sweep, i, with_names));
    return labels;
}

std::vector<std::string> heading_lines(const std::vector<Sweep>& sweeps)
{
    std::vector<std::string> lines;
    for (std::size_t s = 0; s < sweeps.size(); ++s)
        lines.push_back(std::string(s == 0 ? "across: " : "down: ") + kRecordFields[sweeps[s].field].name);
    return lines;
}

int widest(const TextRenderer& text, const std::vector<std::string>& lines)
{
    int width = 0;
    for (const std::string& line : lines)
        width = std::max(width, text.width(line));
    return width;
}

// What the labels say, and how large: each swatch's values with their
// fields' names ("retro_spread 0.4"), or where those do not fit, the values
// alone under a heading that names the fields once ("across: retro_spread").
struct Lettering {
    int font_size = kLargestFont;
    bool names_in_labels = true;
    std::vector<std::string> heading; // empty when the labels name their fields
};

// The largest lettering that fits, names before values alone. A Failure
// naming the smallest swatch that fits when none does: a label running into
// the next swatch would misname it.
Lettering fit_lettering(const std::vector<Sweep>& sweeps, const std::string& font_path, int swatch_width)
{
    // A label must stay inside its swatch, less the margin on each side: a 100-pixel swatch leaves
    // 96 pixels.
    const int room = swatch_width - 2 * kLabelMargin;
    // Every size is tried with names before any size without them, so labels with names win even
    // at a smaller font than values alone would need.
    for (const bool with_names : {true, false})
        for (int size = kLargestFont; size >= kSmallestFont; --size) {
            const TextRenderer text(font_path, size);
            if (widest(text, all_labels(sweeps, with_names)) > room)
                continue;
            if (with_names)
                return {size, true, {}};
            // Values alone also need the heading to fit across the sheet between its outer gaps.
            if (widest(text, heading_lines(sweeps)) <= sheet_width(sweeps, swatch_width) - 2 * kGap)
                return {size, false, heading_lines(sweeps)};
        }
    const TextRenderer smallest(font_path, kSmallestFont);
    // The suggested size must satisfy two bounds: value-only labels at the smallest font, plus
    // their margins.
    const int for_labels = widest(smallest, all_labels(sweeps, false)) + 2 * kLabelMargin;
    // Solves columns * (w + kGap) + kGap - 2 * kGap >= heading width for w, with the +1 rounding
    // up: a 200-pixel heading over 3 columns gives 206 / 3 + 1 - 6 = 63, a sheet of 213, leaving
    // 201 pixels.
    const int for_heading = (widest(smallest, heading_lines(sweeps)) + kGap) / sweeps.at(0).count + 1 - kGap;
    throw Failure("--sweep: the labels do not fit swatches " + std::to_string(swatch_width) +
                  " pixels wide; use --size " + std::to_string(std::max(for_labels, for_heading)) + " or more");
}

} // namespace

int64_t contact_sheet_units(const std::vector<Sweep>& sweeps, const RenderSettings& swatch)
{
    // Each swatch is one full render, counted in tiles, so the total matches what
    // render_contact_sheet reports through progress.
    return static_cast<int64_t>(sweeps.at(0).count) * rows_of(sweeps) * tile_count(swatch);
}

Image render_contact_sheet(const std::vector<Sweep>& sweeps, const MaterialSettings& material, const Scene& scene,
                           const LoadedShader& shader, const RenderSettings& swatch, const std::string& font_path,
                           Progress& progress, RenderCounts& counts)
{
    // Fitting comes first, so a sheet whose labels cannot fit fails before any swatch costs render
    // time.
    const Lettering lettering = fit_lettering(sweeps, font_path, swatch.width);
    const TextRenderer text(font_path, lettering.font_size);
    const int columns = sweeps.at(0).count, rows = rows_of(sweeps);
    const int heading_height =
        lettering.heading.empty() ? 0 : static_cast<int>(lettering.heading.size()) * text.line_height() + kGap / 2;
    // One label line per sweep under every swatch, plus half a gap.
    const int label_height = static_cast<int>(sweeps.size()) * text.line_height() + kGap / 2;
    const int cell_width = swatch.width + kGap, cell_height = swatch.height + label_height + kGap;
    // Height: heading band, then rows of cells, each cell holding swatch, labels and gap, then a
    // final gap.
    Image sheet(sheet_width(sweeps, swatch.width), heading_height + rows * cell_height + kGap);
    if (swatch.cloth_layer)
        sheet.add_cloth_layer();
    fill_rect(sheet, 0, 0, sheet.width, sheet.height, kBackground, 0.0f); // no cloth between the swatches

    // The first baseline lies a quarter line height above the bottom of the first line, below the
    // top gap.
    int baseline = kGap + text.line_height() - text.line_height() / 4;
    for (const std::string& line : lettering.heading) {
        text.draw(sheet, kGap + kLabelMargin, baseline, line, kLabel);
        baseline += text.line_height();
    }
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            // A fresh copy of the base material per swatch, so a value set for one swatch never
            // carries into the next.
            MaterialSettings swatch_material = material;
            std::vector<std::string> labels;
            for (std::size_t s = 0; s < sweeps.size(); ++s) {
                // The first sweep is indexed by column, every other by row.
                const int i = s == 0 ? column : row;
                set_field(swatch_material.values, sweeps[s].field, sweep_value(sweeps[s], i));
                labels.push_back(label(sweeps[s], i, lettering.names_in_labels));
            }
            const MaterialInstance instance(swatch_material, scene);
            // All swatches share progress and counts, so both cover the whole sheet.
            const Image image = render(scene, instance, shader, swatch, progress, counts);
            const int x = kGap + column * cell_width, y = heading_height + kGap + row * cell_height;
            paste(sheet, image, x, y);
            // Label lines start just below the swatch, one line height apart.
            int label_baseline = y + swatch.height + text.line_height() - text.line_height() / 4;
            for (const std::string& line : labels) {
                text.draw(sheet, x + kLabelMargin, label_baseline, line, kLabel);
                label_baseline += text.line_height();
            }
        }
    return sheet;
}

} // namespace preview
