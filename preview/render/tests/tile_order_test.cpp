// The tile order that keeps the progress estimate honest.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "render/tile_order.h"

namespace preview_test {
namespace {

using preview::TileOrder;

TEST(TileOrder, VisitsEveryTileOnce)
{
    for (const int count : {1, 2, 3, 4, 12, 16, 97, 100, 256, 1024, 65536}) {
        const TileOrder order(count);
        std::vector<int> seen(static_cast<std::size_t>(count), 0);
        for (int step = 0; step < count; ++step) {
            const int tile = order[step];
            ASSERT_GE(tile, 0);
            ASSERT_LT(tile, count);
            ++seen[static_cast<std::size_t>(tile)];
        }
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), count) << count << " tiles";
    }
}

struct Grid {
    int across, down;
};

// The estimate the progress bar makes after a share of the tiles: the work
// done so far, scaled by tiles, against the whole work.
double estimate_over_truth(Grid grid, double share, const std::function<double(int, int)>& cost)
{
    const int count = grid.across * grid.down;
    const TileOrder order(count);
    const int steps = std::max(1, static_cast<int>(share * count));
    double done = 0.0, total = 0.0;
    for (int tile = 0; tile < count; ++tile)
        total += cost(tile % grid.across, tile / grid.across);
    for (int step = 0; step < steps; ++step)
        done += cost(order[step] % grid.across, order[step] / grid.across);
    return done * count / steps / total;
}

TEST(TileOrder, EstimatesHoldFromTheStart)
{
    // Cheap sky above, costly cloth and ground below; or a costly ball in the middle.
    const auto sky_above = [](Grid g) {
        return [g](int, int y) { return y < g.down / 2 ? 0.02 : 1.0; };
    };
    const auto ball = [](Grid g) {
        return [g](int x, int y) {
            const double dx = (x + 0.5) / g.across - 0.5, dy = (y + 0.5) / g.down - 0.5;
            return dx * dx + dy * dy < 0.09 ? 1.0 : 0.05;
        };
    };
    for (const Grid grid : {Grid{16, 16}, Grid{32, 32}, Grid{24, 10}, Grid{10, 24}, Grid{64, 64}, Grid{256, 256}})
        for (const double share : {0.1, 0.2, 0.5}) {
            const double sky = estimate_over_truth(grid, share, sky_above(grid));
            const double middle = estimate_over_truth(grid, share, ball(grid));
            EXPECT_NEAR(sky, 1.0, 0.25) << grid.across << "x" << grid.down << " after " << share;
            EXPECT_NEAR(middle, 1.0, 0.25) << grid.across << "x" << grid.down << " after " << share;
        }
}

} // namespace
} // namespace preview_test
