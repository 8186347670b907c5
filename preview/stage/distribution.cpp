/*
 * Builds the tables for inverting a piecewise-constant density over the unit square. For each row
 * it keeps a normalised running sum over its columns with a guide, and for the rows it keeps one
 * over their totals. For each cell it keeps the weight over the mean weight. The constructor fills
 * every table once and the other methods only read them: sample finds a row from v, then a column
 * in that row from u, while density reads the per-cell table directly.
 */
#include "stage/distribution.h"

#include <algorithm>
#include <cmath>

namespace preview {

namespace {

// The cumulative sums of `values`, divided by their total, into `cdf` (one
// longer); a zero total gives equal steps. Returns the total.
double cumulative(const float* values, int n, float* cdf)
{
    // Totals and running sums are kept in double; only the stored fractions are narrowed to float.
    double total = 0.0;
    for (int i = 0; i < n; ++i)
        total += static_cast<double>(values[i]);
    double running = 0.0;
    cdf[0] = 0.0f;
    for (int i = 0; i < n; ++i) {
        // With a zero total every step counts as 1 and the divisor becomes n, so n = 4 gives 0,
        // 0.25, 0.5, 0.75, 1.
        running += total > 0.0 ? static_cast<double>(values[i]) : 1.0;
        cdf[i + 1] = static_cast<float>(running / (total > 0.0 ? total : static_cast<double>(n)));
    }
    // Forced to exactly 1 whatever the division rounded to, so any x below 1 lies under the last
    // value and finds a step.
    cdf[n] = 1.0f;
    return total;
}

// guide[k]: the last step starting at or below k / n.
void fill_guide(const float* cdf, int n, int* guide)
{
    // step only moves forward as k grows, so one pass builds the guide. Example: cdf 0, 0.5, 0.5,
    // 1 (n = 3) gives guide {0, 0, 2}, skipping the empty step 1.
    int step = 0;
    for (int k = 0; k < n; ++k) {
        const float slice = static_cast<float>(k) / static_cast<float>(n);
        while (step + 1 < n && cdf[step + 1] <= slice)
            ++step;
        guide[k] = step;
    }
}

struct Step {
    int index;
    float offset; // where x lies within the step, in [0, 1)
};

// The step that holds x: the last whose start is at or below x, so empty
// steps are never chosen.
Step find_step(const Distribution2D::Cdf& cdf, float x)
{
    // Keeps an x that rounds up to 1 inside the guide.
    const int slice = std::min(cdf.n - 1, static_cast<int>(x * static_cast<float>(cdf.n)));
    // The answer lies between this slice's guide and the next one's.
    const int first = cdf.guide[slice];
    const int last = slice + 1 < cdf.n ? cdf.guide[slice + 1] : cdf.n - 1;
    // upper_bound finds the first value above x, and the step before it is the answer; starting at
    // first + 1 keeps index at least first. Example: cdf 0, 0.5, 0.5, 1 and x = 0.7 give slice 2,
    // index 2, width 0.5 and offset 0.4.
    const float* end = std::upper_bound(cdf.values + first + 1, cdf.values + last + 1, x);
    const int index = static_cast<int>(end - cdf.values) - 1;
    const float width = cdf.values[index + 1] - cdf.values[index];
    const float offset = width > 0.0f ? (x - cdf.values[index]) / width : 0.0f;
    // Kept just below 1 so index + offset stays inside the step's cell.
    return {index, std::clamp(offset, 0.0f, std::nextafter(1.0f, 0.0f))};
}

// Multiplied in size_t so a large image's width times height cannot overflow int.
std::size_t cells(int width, int height) { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height); }

} // namespace

Distribution2D::Distribution2D(const std::vector<float>& weights, int width, int height)
    : width_(width), height_(height), row_values_(static_cast<std::size_t>(height) + 1),
      row_guide_(static_cast<std::size_t>(height)), column_values_(cells(width + 1, height)),
      column_guide_(cells(width, height)), density_(cells(width, height))
{
    // NaN, infinite and negative weights become 0, so no total or density can turn negative or
    // NaN.
    std::vector<float> clean(weights.size());
    std::transform(weights.begin(), weights.end(), clean.begin(),
                   [](float w) { return std::isfinite(w) && w > 0.0f ? w : 0.0f; });
    std::vector<float> row_totals(static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row) {
        // Row r's cdf takes width + 1 floats starting at r * (width + 1), and its guide takes
        // width ints starting at r * width.
        float* values = &column_values_[cells(width + 1, row)];
        row_totals[static_cast<std::size_t>(row)] =
            static_cast<float>(cumulative(&clean[cells(width, row)], width, values));
        fill_guide(values, width, &column_guide_[cells(width, row)]);
    }
    // Rows are picked in proportion to their totals; a row totalling 0 gets an empty step and is
    // never chosen unless every row is 0.
    const double total = cumulative(row_totals.data(), height, row_values_.data());
    fill_guide(row_values_.data(), height, row_guide_.data());
    // Weight times cell count over total is the weight over the mean, so the density integrates to
    // 1. Example: weights 1 and 3 in a 2x1 grid give 0.5 and 1.5; a zero total gives 1 everywhere,
    // matching the equal steps.
    const double count = static_cast<double>(cells(width, height));
    for (std::size_t i = 0; i < density_.size(); ++i)
        density_[i] = total > 0.0 ? static_cast<float>(static_cast<double>(clean[i]) * count / total) : 1.0f;
}

Distribution2D::Cdf Distribution2D::row_cdf() const { return {row_values_.data(), row_guide_.data(), height_}; }

Distribution2D::Cdf Distribution2D::column_cdf(int row) const
{
    return {&column_values_[cells(width_ + 1, row)], &column_guide_[cells(width_, row)], width_};
}

Distribution2D::Sample Distribution2D::sample(Point2 uniform) const
{
    // v picks the row, then u picks the column within that row's own cdf.
    const Step row = find_step(row_cdf(), uniform.v);
    const Step column = find_step(column_cdf(row.index), uniform.u);
    const Point2 at{(static_cast<float>(column.index) + column.offset) / static_cast<float>(width_),
                    (static_cast<float>(row.index) + row.offset) / static_cast<float>(height_)};
    const std::size_t cell = cells(width_, row.index) + static_cast<std::size_t>(column.index);
    return {at, density_[cell], cell};
}

float Distribution2D::density(Point2 at) const
{
    // Clamped so u or v at 1, or outside the square, reads the edge cell.
    const int column = std::clamp(static_cast<int>(at.u * static_cast<float>(width_)), 0, width_ - 1);
    const int row = std::clamp(static_cast<int>(at.v * static_cast<float>(height_)), 0, height_ - 1);
    return density_[cells(width_, row) + static_cast<std::size_t>(column)];
}

} // namespace preview
