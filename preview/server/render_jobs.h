// The server's renders: one at a time (each uses every thread), quick ones
// before full ones and otherwise in the order they came, a running full one
// giving way to a quick one that comes (quick_waiting), and each page's
// newer edit cancels its older ones. A page
// names itself (client) and numbers its edits (generation); a render of an
// older generation than the page's latest is stopped, waiting or running.
#ifndef NAPSHEEN_PREVIEW_RENDER_JOBS_H
#define NAPSHEEN_PREVIEW_RENDER_JOBS_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace preview {

struct RenderJob {
    std::string client;
    uint64_t generation = 0;
    bool quick = false; // waits ahead of full renders: the first image of an edit comes first
    std::atomic<bool> cancelled{false};
};

class RenderJobs {
public:
    // The most requests that may wait for their turn at once.
    static constexpr std::size_t kMostWaiting = 32;

    // A job of this page's edit, cancelling its older ones; none when the
    // page has already asked for a newer generation.
    std::shared_ptr<RenderJob> start(const std::string& client, uint64_t generation, bool quick);

    enum class Outcome { done, stopped, too_busy };

    // Runs `work` when its turn comes, alone. Stopped, without running it,
    // when `stop` answers true while it waits (it is asked every 20 ms).
    Outcome run_alone(RenderJob& job, const std::function<bool()>& stop, const std::function<void()>& work);

    // Whether a quick job of another page than `job`'s waits: a running full
    // one then gives way, stopping early and asking for its turn again, so
    // that no page's quick image waits behind another page's full one (a
    // recording keeps what it has). A page's own requests keep their order.
    bool quick_waiting(const RenderJob& job);

    // What the server has done so far: for its status and its tests.
    struct Counts {
        uint64_t done = 0;      // works run, to the end or stopped early
        uint64_t stopped = 0;   // jobs stopped while waiting, or works that reported a stop (count_stop)
        uint64_t too_busy = 0;  // refused for the queue's length
        uint64_t waiting = 0;   // now
        uint64_t rendering = 0; // now: 1 while a work runs
    };
    Counts counts();
    void count_stop(); // a work that run_alone ran ended early

    // The server is stopping: every job waiting stops, and closing() tells
    // the running one to.
    void close();
    bool closing() const { return closing_; }

private:
    struct Page {
        uint64_t latest = 0;
        uint64_t last_seen = 0; // the order of requests, to forget the pages not seen longest
        std::deque<std::weak_ptr<RenderJob>> jobs;
    };
    static constexpr std::size_t kMostPages = 256;
    void forget_oldest_page();

    std::mutex mutex_;
    std::condition_variable turn_;
    std::map<std::string, Page> pages_;
    uint64_t requests_ = 0;
    std::deque<const RenderJob*> waiting_;
    bool busy_ = false;
    Counts counts_;
    std::atomic<bool> closing_{false};
};

} // namespace preview

#endif
