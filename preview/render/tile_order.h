// The order in which an image's tiles are rendered: spread over the whole
// image from the first tile on, so that the share of the tiles done follows
// the share of the work done, and the progress bar's estimate holds from the
// start. (In reading order the cheap sky came first, and a render estimated
// at 2 s took a minute.) Each pixel's samples depend only on the pixel, so
// the order changes no bit of the image.
#ifndef NAPSHEEN_PREVIEW_TILE_ORDER_H
#define NAPSHEEN_PREVIEW_TILE_ORDER_H

namespace preview {

class TileOrder {
public:
    // For tiles numbered 0 to count - 1 in reading order.
    explicit TileOrder(int count);

    // The tile rendered at this step, 0 to count - 1; every tile once.
    int operator[](int step) const;

private:
    int count_;
    int stride_; // coprime with count_, near count_ over the golden ratio
};

} // namespace preview

#endif
