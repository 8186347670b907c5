/*
 * Holds each pixel's sums over the passes and turns them into an image or into luminances,
 * dividing by the samples of the passes done.
 */
#include "render/sample_sums.h"

#include "render/camera_samples.h"

namespace preview {

SampleSums::SampleSums(int width, int height, int samples_per_pixel)
    : width_(width), height_(height), samples_per_pixel_(samples_per_pixel),
      sums_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
{
}

Image SampleSums::image(bool cloth_layer) const
{
    Image image(width_, height_);
    if (cloth_layer)
        image.add_cloth_layer();
    // samples() counts at least one pass, so sums made before any pass completes are divided by
    // samples_per_pixel, never by zero.
    const int total = samples();
    std::size_t i = 0;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x, ++i)
            finish_pixel(image, x, y, total, sums_[i]);
    return image;
}

std::vector<float> SampleSums::luminances() const
{
    // One scale for every pixel, so the luminance is that of the average, not of the sum.
    const float scale = 1.0f / static_cast<float>(samples());
    std::vector<float> luminance;
    luminance.reserve(sums_.size());
    for (const PixelSum& sum : sums_)
        luminance.push_back((0.2126f * sum.light.r + 0.7152f * sum.light.g + 0.0722f * sum.light.b) * scale);
    return luminance;
}

} // namespace preview
