// The running sums of an image's camera samples, pixel by pixel, over the
// passes rendered so far. A pass is every pixel's `samples_per_pixel` camera
// samples drawn once more, from a lattice rotated anew for the pass, so an
// image refined pass by pass keeps adding to the same sums, in the order
// the command line adds them, and is its image of as many passes, bit for
// bit. 28 bytes a pixel: 28 MiB at 1024x1024.
#ifndef NAPSHEEN_PREVIEW_SAMPLE_SUMS_H
#define NAPSHEEN_PREVIEW_SAMPLE_SUMS_H

#include <vector>

#include "image/image.h"
#include "util/rgb.h"

namespace preview {

struct PixelSum {
    Rgb light;     // every sample's light
    Rgb cloth;     // the light of the samples on the cloth
    int on_cloth = 0;
};

class SampleSums {
public:
    SampleSums(int width, int height, int samples_per_pixel);

    int width() const { return width_; }
    int height() const { return height_; }
    int samples_per_pixel() const { return samples_per_pixel_; }
    int samples() const { return samples_per_pixel_ * (passes_ > 0 ? passes_ : 1); }
    // Passes whose every pixel the sums hold.
    int passes() const { return passes_; }
    void pass_done() { ++passes_; }

    PixelSum& at(int x, int y) { return sums_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)]; }

    // The average of the passes' samples, and the cloth's coverage as alpha
    // (with the cloth alone as a layer when asked for).
    Image image(bool cloth_layer) const;

    // Each pixel's luminance (Rec. 709) of the average so far.
    std::vector<float> luminances() const;

private:
    int width_, height_, samples_per_pixel_;
    int passes_ = 0;
    std::vector<PixelSum> sums_;
};

} // namespace preview

#endif
