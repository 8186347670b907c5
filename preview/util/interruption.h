// Ctrl-C, kill, a closed terminal and every other signal sent to end a run
// (quit, the user signals, alarms, a broken pipe, a CPU-time limit) end it
// cleanly: the half-written output and a folder the run made for it are
// removed, an open progress line is ended, "interrupted" is said (but not
// to a reader that has gone: SIGPIPE), and the process then ends by the
// same signal, so that the shell and make see an interrupted program.
#ifndef NAPSHEEN_PREVIEW_INTERRUPTION_H
#define NAPSHEEN_PREVIEW_INTERRUPTION_H

#include <signal.h>

#include <string>

namespace preview {

// For SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE,
// SIGXCPU, SIGVTALRM, SIGPROF and SIGPWR, unless the run started with one
// ignored (nohup, a background job, a parent that ignores SIGPIPE).
// SIGXFSZ is ignored, so that a write beyond the file-size limit fails with
// EFBIG and is cleaned up like any failed write.
void install_interrupt_handlers();

// Those signals, as a set: the server waits for them to stop (web_server.h).
sigset_t handled_signals();

// The file, and the folder, that a signal arriving now removes; empty for
// none. Called by the thread that writes the output, while no other thread
// runs; the handler may read them at any moment.
void remove_on_interrupt(const std::string& file);
void remove_folder_on_interrupt(const std::string& folder);

// Holds the handled signals back from this thread while it lives, so that a
// step and its registration for removal happen together; a signal that
// arrives meanwhile is handled when it ends.
class HeldSignals {
public:
    HeldSignals();
    ~HeldSignals();
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    sigset_t previous_{};
};

// Whether the progress bar holds the terminal's line, which the handler ends
// before its message.
void progress_line_open(bool open);

} // namespace preview

#endif
