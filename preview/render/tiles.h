// An image's tiles and the threads that work through them: the renderer,
// the recording of a stage and the re-shading share both, so every pass
// covers the same pixels in the same tiles.
#ifndef NAPSHEEN_PREVIEW_TILES_H
#define NAPSHEEN_PREVIEW_TILES_H

#include <cstdint>
#include <functional>

namespace preview {

inline constexpr int kTile = 32; // pixels a side

int64_t tile_count(int width, int height);

struct TileRect {
    int x0, y0, x1, y1; // x0 <= x < x1, y0 <= y < y1
};

// Tile `tile`, counted in reading order, clipped to the image.
TileRect tile_rect(int width, int height, int tile);

// Asked before each tile, and by long work between a tile's rows, from any
// thread; once it answers true no further tile or row is started. A tile of
// a render at the most samples takes seconds, so a superseded or abandoned
// pass ends within a row, not a tile.
using StopRequested = std::function<bool()>;

// Answers, from any thread, whether the pass is to stop; work asks it before
// each row and leaves its tile unfinished when it answers true.
using Stopping = std::function<bool()>;

// Runs work(thread, tile, stopping) once for every tile, in a TileOrder, on
// up to `threads` threads (thread 0 is the caller's), until stopped. Returns
// how many threads had a tile to work on.
int for_each_tile(int tiles, int threads, const StopRequested& stop_requested,
                  const std::function<void(int thread, int tile, const Stopping& stopping)>& work);

// for_each_tile, with `working` set to how many threads had a tile: true
// when every tile was worked through, false when a stop came.
bool each_tile_unstopped(int tiles, int threads, const StopRequested& stop_requested,
                         const std::function<void(int thread, int tile, const Stopping& stopping)>& work,
                         int& working);

} // namespace preview

#endif
