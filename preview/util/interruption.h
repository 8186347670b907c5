// Ctrl-C, kill and a closed terminal end a run cleanly: the half-written
// output and a folder the run made for it are removed, an open progress line
// is ended, "interrupted" is said, and the process then ends by the same
// signal, so that the shell and make see an interrupted program.
#ifndef NAPSHEEN_PREVIEW_INTERRUPTION_H
#define NAPSHEEN_PREVIEW_INTERRUPTION_H

#include <signal.h>

#include <string>

namespace preview {

// For SIGINT, SIGTERM and SIGHUP, unless the run started with them ignored
// (nohup, a background job). SIGXFSZ is ignored, so that a write beyond the
// file-size limit fails with EFBIG and is cleaned up like any failed write.
void install_interrupt_handlers();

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
