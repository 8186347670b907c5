/*
 * Coordinates the server's renders. start registers a job under its page and cancels that page's
 * older generations. run_alone queues the job and runs its work when nothing else is running. All
 * shared state sits under mutex_, except closing_ and each job's cancelled flag, which are atomic
 * so the running work can read them. Waiters sleep on turn_ and also wake every 20 ms, because
 * `stop` is a callback that nothing signals.
 */
#include "server/render_jobs.h"

#include <algorithm>
#include <chrono>

namespace preview {

std::shared_ptr<RenderJob> RenderJobs::start(const std::string& client, uint64_t generation, bool quick)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    // Only a page not yet known can push the map past kMostPages; the page seen least recently is
    // dropped first, so the map never holds more than 256 pages.
    if (pages_.count(client) == 0 && pages_.size() >= kMostPages)
        forget_oldest_page();
    Page& page = pages_[client];
    page.last_seen = ++requests_;
    // An equal generation is accepted, so the quick and the full render of the same edit both run;
    // only a strictly older one returns nullptr.
    if (generation < page.latest)
        return nullptr;
    page.latest = generation;
    auto job = std::make_shared<RenderJob>();
    job->client = client;
    job->generation = generation;
    job->quick = quick;
    // Older edits of this page are of no more use; the same generation's
    // quick and full images both are.
    page.jobs.erase(std::remove_if(page.jobs.begin(), page.jobs.end(),
                                   [&](const std::weak_ptr<RenderJob>& weak) {
                                       // Expired entries are dropped as well, so the deque keeps
                                       // only live jobs of the newest generation. A cancelled job
                                       // that is waiting sees the flag on its next check in
                                       // run_alone.
                                       const std::shared_ptr<RenderJob> older = weak.lock();
                                       if (older && older->generation < generation)
                                           older->cancelled = true;
                                       return !older || older->generation < generation;
                                   }),
                    page.jobs.end());
    page.jobs.push_back(job);
    // Waiters wake and recheck `cancelled` right away instead of after their 20 ms timeout.
    turn_.notify_all();
    return job;
}

void RenderJobs::forget_oldest_page()
{
    const auto oldest = std::min_element(pages_.begin(), pages_.end(), [](const auto& a, const auto& b) {
        return a.second.last_seen < b.second.last_seen;
    });
    pages_.erase(oldest);
}

RenderJobs::Outcome RenderJobs::run_alone(RenderJob& job, const std::function<bool()>& stop,
                                          const std::function<void()>& work)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (waiting_.size() >= kMostWaiting) {
        ++counts_.too_busy;
        return Outcome::too_busy;
    }
    // A quick job goes ahead of the first full one but behind earlier quick ones: if the queue is
    // q1, f1, f2 and q2 arrives, it becomes q1, q2, f1, f2.
    const auto behind_quick = std::find_if(waiting_.begin(), waiting_.end(),
                                           [](const RenderJob* waiting) { return !waiting->quick; });
    waiting_.insert(job.quick ? behind_quick : waiting_.end(), &job);
    while (busy_ || waiting_.front() != &job) {
        if (job.cancelled || closing_ || stop()) {
            waiting_.erase(std::find(waiting_.begin(), waiting_.end(), &job));
            ++counts_.stopped;
            turn_.notify_all();
            return Outcome::stopped;
        }
        // The timed wait lets the loop recheck `stop()`, which no notification covers.
        turn_.wait_for(lock, std::chrono::milliseconds(20));
    }
    waiting_.pop_front();
    busy_ = true;
    lock.unlock();

    // Release clears busy_ even when work throws, so the queue never stays blocked; done counts
    // every work, finished or ended early.
    struct Release {
        RenderJobs& jobs;
        Release(const Release&) = delete;
        Release& operator=(const Release&) = delete;
        ~Release()
        {
            const std::lock_guard<std::mutex> relock(jobs.mutex_);
            jobs.busy_ = false;
            ++jobs.counts_.done;
            jobs.turn_.notify_all();
        }
    } release{*this};
    work();
    return Outcome::done;
}

bool RenderJobs::quick_waiting(const RenderJob& job)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    // Only quick jobs of other pages count, so a page's own quick job never stops that page's
    // running full one.
    return std::any_of(waiting_.begin(), waiting_.end(), [&](const RenderJob* waiting) {
        return waiting->quick && waiting->client != job.client;
    });
}

RenderJobs::Counts RenderJobs::counts()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    Counts counts = counts_;
    counts.waiting = waiting_.size();
    counts.rendering = busy_ ? 1 : 0;
    return counts;
}

void RenderJobs::close()
{
    // closing_ is atomic and set first; the notification is made under the lock so waiters see
    // closing_ on waking and leave.
    closing_ = true;
    const std::lock_guard<std::mutex> lock(mutex_);
    turn_.notify_all();
}

void RenderJobs::count_stop()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    ++counts_.stopped;
}

} // namespace preview
