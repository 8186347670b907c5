/*
 * Splits an image into 32-pixel tiles in reading order and deals them to threads in TileOrder
 * through one atomic step counter, with the caller as thread 0. The first true answer to a stop
 * request is latched, so every thread and row sees the stop from then on. each_tile_unstopped
 * wraps this to report whether a stop came.
 */
#include "render/tiles.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "render/tile_order.h"

namespace preview {

namespace {
// Rounds up so that a clipped last tile counts: 45 pixels give 2 tiles.
int tiles_across(int pixels) { return (pixels + kTile - 1) / kTile; }
} // namespace

int64_t tile_count(int width, int height) { return static_cast<int64_t>(tiles_across(width)) * tiles_across(height); }

TileRect tile_rect(int width, int height, int tile)
{
    const int x0 = (tile % tiles_across(width)) * kTile;
    const int y0 = (tile / tiles_across(width)) * kTile;
    return {x0, y0, std::min(x0 + kTile, width), std::min(y0 + kTile, height)};
}

int for_each_tile(int tiles, int threads, const StopRequested& stop_requested,
                  const std::function<void(int thread, int tile, const Stopping& stopping)>& work)
{
    // At least one thread and never more than tiles: 3 tiles on 8 threads start 3, and 0 tiles run
    // one thread that finds no work.
    threads = std::max(1, std::min(threads, tiles));
    const TileOrder order(tiles);
    std::atomic<int> next_step{0};
    std::vector<int> tiles_done(static_cast<std::size_t>(threads), 0);
    std::atomic<bool> stopped{false};
    // Asks stop_requested only until it first answers true, then answers true without asking
    // again.
    const Stopping stopping = [&] {
        if (stop_requested && !stopped && stop_requested())
            stopped = true;
        return stopped.load();
    };
    auto run = [&](int thread) {
        for (int step = next_step++; step < tiles && !stopping(); step = next_step++) {
            work(thread, order[step], stopping);
            ++tiles_done[static_cast<std::size_t>(thread)];
        }
    };
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t)
        workers.emplace_back(run, t);
    run(0);
    for (std::thread& worker : workers)
        worker.join();
    // Counts the threads that took at least one tile, which is fewer than were started when tiles
    // run out first.
    return static_cast<int>(std::count_if(tiles_done.begin(), tiles_done.end(), [](int done) { return done > 0; }));
}

bool each_tile_unstopped(int tiles, int threads, const StopRequested& stop_requested,
                         const std::function<void(int thread, int tile, const Stopping& stopping)>& work,
                         int& working)
{
    std::atomic<bool> stopped{false};
    const StopRequested noting_stop = [&] {
        if (stop_requested && stop_requested())
            stopped = true;
        return stopped.load();
    };
    working = for_each_tile(tiles, threads, noting_stop, work);
    return !stopped;
}

} // namespace preview
