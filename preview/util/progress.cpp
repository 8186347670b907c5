/*
 * Draws a text progress bar with the estimated time left on standard error, redrawing it at most
 * every 100 ms. A mutex serialises calls to advance. The destructor erases the line and tells the
 * interruption handler that the line is closed.
 */
#include "util/progress.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "util/interruption.h"

namespace preview {

// A total of zero or less becomes 1, so draw never divides by zero.
Progress::Progress(int64_t total_units, bool visible)
    : total_(total_units > 0 ? total_units : 1), visible_(visible), start_(std::chrono::steady_clock::now()),
      last_draw_(start_)
{
}

Progress::~Progress()
{
    if (visible_) {
        std::fputs("\r\033[K", stderr);
        progress_line_open(false);
    }
}

// Shown only when not quiet and stderr is a terminal, so redirected output gets no escape codes.
bool Progress::wanted(bool quiet) { return !quiet && isatty(STDERR_FILENO) == 1; }

void Progress::advance(int64_t units)
{
    if (!visible_)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    done_ += units;
    const auto now = std::chrono::steady_clock::now();
    // Skips drawing within 100 ms of the last draw, but the call that brings done to total always
    // draws.
    if (now - last_draw_ < std::chrono::milliseconds(100) && done_ < total_)
        return;
    last_draw_ = now;
    draw(done_, std::chrono::duration<double>(now - start_).count());
}

void Progress::draw(int64_t done, double elapsed_seconds) const
{
    constexpr int kWidth = 40;
    const double fraction = static_cast<double>(done) / static_cast<double>(total_);
    const int filled = static_cast<int>(fraction * kWidth);
    const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                            std::string(static_cast<std::size_t>(kWidth - filled), '-');
    // Time left scales the elapsed time by what is left over what is done: 30 s elapsed at 25%
    // leaves 30 × 0.75 / 0.25 = 90 s.
    const double left = done > 0 ? elapsed_seconds * (1.0 - fraction) / fraction : 0.0;
    progress_line_open(true); // before the bar shows: a signal may arrive as soon as it does
    std::fprintf(stderr, "\r[%s] %3d%%  ETA %.1f s\033[K", bar.c_str(), static_cast<int>(fraction * 100.0), left);
    std::fflush(stderr);
}

} // namespace preview
