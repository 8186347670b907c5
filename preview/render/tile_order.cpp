#include "render/tile_order.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace preview {

TileOrder::TileOrder(int count) : count_(count > 0 ? count : 1), stride_(1)
{
    // Steps of the golden ratio's fraction of the image fall evenly between
    // those before them at every count (the three-distance theorem).
    constexpr double kGoldenFraction = 0.6180339887498949;
    stride_ = std::max(1, static_cast<int>(std::lround(kGoldenFraction * count_)));
    while (std::gcd(stride_, count_) != 1)
        ++stride_;
}

int TileOrder::operator[](int step) const
{
    // From the middle tile, where the subject is: an early estimate errs long rather than short.
    return static_cast<int>((count_ / 2 + static_cast<int64_t>(step) * stride_) % count_);
}

} // namespace preview
