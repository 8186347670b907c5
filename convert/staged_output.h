// The converter's files, written all or nothing. Each is written into a
// staging folder made inside the output folder (.napsheen-convert-XXXXXX),
// flushed to the disk, and moved into place only when every file of the run
// is written. Until then a failure, an exception or an interruption removes
// the staging folder with what it holds, and the output folder when the run
// made it: no file is ever half-written or left behind.
//
// SIGINT, SIGTERM and SIGHUP only set a flag while a run is under way; the
// converter checks it between files and instances (each takes well under a
// second) and then ends by the same signal after the clean-up.
#ifndef NAPSHEEN_CONVERT_STAGED_OUTPUT_H
#define NAPSHEEN_CONVERT_STAGED_OUTPUT_H

#include <stdexcept>
#include <string>
#include <vector>

namespace napsheen::convert {

class StagedOutput {
public:
    // Makes `folder` when missing (its parent must exist), then the staging
    // folder in it. std::runtime_error naming the cause when either fails.
    explicit StagedOutput(const std::string& folder);
    ~StagedOutput();
    StagedOutput(const StagedOutput&) = delete;
    StagedOutput& operator=(const StagedOutput&) = delete;

    // std::runtime_error naming the file and the cause (a full disk, ...).
    void write(const std::string& name, const std::string& bytes);

    // Moves every file into the output folder, with the signals above held
    // back until the last is in place.
    void commit();

    const std::string& folder() const { return folder_; }

private:
    void discard() noexcept;

    std::string folder_, staging_;
    bool made_folder_ = false, committed_ = false;
    std::vector<std::string> names_;
};

// Thrown where a run notices that it was interrupted.
struct Interrupted {
    int signal;
};

// Catches SIGINT, SIGTERM and SIGHUP from now on.
void watch_for_interruption();

// Throws Interrupted when one of them came.
void check_interruption();

// Ends the program by `signal`, as its default action does.
[[noreturn]] void end_by_signal(int signal);

} // namespace napsheen::convert

#endif
