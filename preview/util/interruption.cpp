#include "util/interruption.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace preview {

namespace {

// Every signal whose default action ends the process and that a user, a
// shell, a job system or the kernel sends to stop a run (not the faults of
// the program itself, which leave a core for its developer).
constexpr int kHandled[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                            SIGPIPE, SIGXCPU, SIGVTALRM, SIGPROF, SIGPWR};

// A path the handler may use: written while unarmed, armed by a release store.
struct Removal {
    char path[4096] = {};
    std::atomic<bool> armed{false};
};

Removal g_file, g_folder;
std::atomic<bool> g_line_open{false};

static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler reads these flags");

void arm(Removal& removal, const std::string& path)
{
    const HeldSignals held; // the handler must not run in this thread half-way through the copy
    removal.armed.store(false, std::memory_order_release);
    if (!path.empty() && path.size() < sizeof removal.path) {
        std::memcpy(removal.path, path.c_str(), path.size() + 1);
        removal.armed.store(true, std::memory_order_release);
    }
}

void say(const char* text) { (void)!write(STDERR_FILENO, text, std::strlen(text)); }

} // namespace

} // namespace preview

// Only async-signal-safe calls: unlink, rmdir, write, raise.
extern "C" void napsheen_preview_on_signal(int signal)
{
    using namespace preview;
    const int saved_errno = errno; // the interrupted code may be about to read it
    if (g_file.armed.load(std::memory_order_acquire))
        unlink(g_file.path);
    if (g_folder.armed.load(std::memory_order_acquire))
        rmdir(g_folder.path); // only when still empty
    if (signal != SIGPIPE) {
        if (g_line_open.load(std::memory_order_acquire))
            say("\n");
        say("napsheen-preview: interrupted\n");
    }
    errno = saved_errno;
    // The handler was reset on entry (SA_RESETHAND): once it returns, the
    // default action ends the process by this signal.
    raise(signal);
}

namespace preview {

void install_interrupt_handlers()
{
    for (const int signal : kHandled) {
        struct sigaction current{};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action{};
        action.sa_handler = napsheen_preview_on_signal;
        action.sa_flags = SA_RESETHAND;
        action.sa_mask = handled_signals(); // one handler at a time
        sigaction(signal, &action, nullptr);
    }
    std::signal(SIGXFSZ, SIG_IGN);
}

HeldSignals::HeldSignals()
{
    const sigset_t handled = handled_signals();
    pthread_sigmask(SIG_BLOCK, &handled, &previous_);
}

HeldSignals::~HeldSignals() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

void remove_on_interrupt(const std::string& file) { arm(g_file, file); }

void remove_folder_on_interrupt(const std::string& folder) { arm(g_folder, folder); }

sigset_t handled_signals()
{
    sigset_t handled;
    sigemptyset(&handled);
    for (const int signal : kHandled)
        sigaddset(&handled, signal);
    return handled;
}

void progress_line_open(bool open) { g_line_open.store(open, std::memory_order_release); }

} // namespace preview
