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

// Asked before each tile, from any thread; once it answers true no further
// tile is started, so a superseded pass ends within a tile.
using StopRequested = std::function<bool()>;

// Runs work(thread, tile) once for every tile, in a TileOrder, on up to
// `threads` threads (thread 0 is the caller's). Returns how many threads had
// a tile to work on.
int for_each_tile(int tiles, int threads, const StopRequested& stop_requested,
                  const std::function<void(int thread, int tile)>& work);

} // namespace preview

#endif
