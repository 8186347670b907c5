// Runs a program as the tests' user would, and what it did.
#ifndef NAPSHEEN_CONVERT_TESTS_PROGRAM_RUN_H
#define NAPSHEEN_CONVERT_TESTS_PROGRAM_RUN_H

#include <functional>
#include <string>
#include <vector>

namespace napsheen::convert::testing {

struct ProgramRun {
    int exit_code = -1; // when it exited
    int signal = 0;     // when a signal ended it
    std::string out, err;
};

struct RunOptions {
    std::string folder = ".";     // its working folder
    long file_size_limit = -1;    // RLIMIT_FSIZE in bytes, none when negative
    // Called with the process id and the standard output so far, each time
    // more of it comes; for a test that signals the program mid-run.
    std::function<void(int pid, const std::string& out)> on_output;
};

ProgramRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                       const RunOptions& options = {});

// Every file under `folder`, relative to it, sorted; folders end with '/'.
std::vector<std::string> files_under(const std::string& folder);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& text);

// A fresh empty folder under the tests' work folder, named after the test.
std::string fresh_folder(const std::string& name);

} // namespace napsheen::convert::testing

#endif
