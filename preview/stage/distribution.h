// A piecewise-constant density over the unit square, from a grid of
// non-negative weights, sampled by inversion: a row from the rows' totals,
// then a column within it. Used to pick environment directions in
// proportion to the light they bring.
#ifndef NAPSHEEN_PREVIEW_DISTRIBUTION_H
#define NAPSHEEN_PREVIEW_DISTRIBUTION_H

#include <vector>

#include "util/sampling.h"

namespace preview {

class Distribution2D {
public:
    // `weights` holds `height` rows of `width`, top row first. All zero (or
    // none finite and positive) gives the uniform density.
    Distribution2D(const std::vector<float>& weights, int width, int height);

    struct Sample {
        Point2 at{};           // in [0, 1)^2; u across, v down
        float density = 0;     // per unit area of the square
        std::size_t cell = 0;  // row * width + column of the cell it fell in
    };

    // Maps a uniform point to one distributed by the weights, keeping its
    // stratification (inversion is monotonic in each coordinate).
    Sample sample(Point2 uniform) const;

    // The density at a point of the square.
    float density(Point2 at) const;

    // One cumulative distribution of n steps with a guide: for each of n
    // equal slices of [0, 1), the step where the slice starts, so a lookup
    // scans a step or two instead of searching.
    struct Cdf {
        const float* values; // n + 1, from 0 to 1
        const int* guide;    // n
        int n;
    };

private:
    Cdf row_cdf() const;
    Cdf column_cdf(int row) const;

    int width_, height_;
    std::vector<float> row_values_;    // height + 1 values
    std::vector<int> row_guide_;       // height
    std::vector<float> column_values_; // per row, width + 1 values
    std::vector<int> column_guide_;    // per row, width
    std::vector<float> density_;       // per cell: its weight over the mean weight
};

} // namespace preview

#endif
