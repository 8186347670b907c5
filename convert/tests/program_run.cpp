/*
 * Runs a test subject as a child process and collects what it did, plus the file helpers the tests
 * use around such runs. run_program forks, and the child redirects its standard output and error
 * into two pipes, moves into the requested folder, optionally caps the size of files it may write,
 * and executes the program. The parent drains both pipes until each reaches end of file, passing
 * the output so far to an optional callback, and then reaps the child to record an exit code or a
 * signal. files_under, read_file, write_file and fresh_folder list, read, write and reset folders
 * under the tests' work folder.
 */
#include "program_run.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace napsheen::convert::testing {

namespace fs = std::filesystem;

ProgramRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                       const RunOptions& options)
{
    int out_pipe[2], err_pipe[2];
    // Both pipes are made before the fork so the child inherits their write ends.
    if (::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::dup2(out_pipe[1], 1);
        ::dup2(err_pipe[1], 2);
        // Only fds 1 and 2 stay open in the child; the parent closes its own write ends too, so
        // each read end sees end of file once the child exits.
        for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
            ::close(fd);
        // A failed chdir exits with 127, the same code as a failed execv, so the parent cannot
        // tell the two apart.
        if (::chdir(options.folder.c_str()) != 0)
            ::_exit(127);
        if (options.file_size_limit >= 0) {
            // Soft and hard limits are both set, so the child cannot raise it again; writing past
            // it raises SIGXFSZ, which by default ends the process.
            const rlimit limit{static_cast<rlim_t>(options.file_size_limit), static_cast<rlim_t>(options.file_size_limit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        // argv[0] is the program path itself; execv does not modify the strings, so the const_cast
        // only matches its signature, and the array must end in a null pointer.
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    ProgramRun run;
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    int open_streams = 2;
    char buffer[4096];
    // Both streams are drained together so a child filling one pipe is never blocked while the
    // parent waits on the other.
    while (open_streams > 0) {
        // A failed poll, such as one interrupted by a signal, is simply tried again.
        if (::poll(fds, 2, -1) < 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            // POLLHUP is included so a closed pipe is still read once, which returns 0 and retires
            // it.
            if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP)) == 0)
                continue;
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                ::close(fds[i].fd);
                // A negative fd makes poll ignore that entry from then on.
                fds[i].fd = -1;
                --open_streams;
                continue;
            }
            (i == 0 ? run.out : run.err).append(buffer, static_cast<std::size_t>(n));
            // The callback receives the whole standard output so far, not just the new chunk.
            if (i == 0 && options.on_output)
                options.on_output(pid, run.out);
        }
    }
    // Reaped only after both pipes close; exit_code stays -1 when a signal ended the child, and
    // signal stays 0 when it exited.
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status))
        run.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        run.signal = WTERMSIG(status);
    return run;
}

std::vector<std::string> files_under(const std::string& folder)
{
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        files.push_back(fs::relative(entry.path(), folder).string() + (entry.is_directory() ? "/" : ""));
    std::sort(files.begin(), files.end());
    return files;
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Checked after writing, so a failed open and a failed write both throw.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string fresh_folder(const std::string& name)
{
    const fs::path folder = fs::path(NAPSHEEN_CONVERT_TEST_WORK) / name;
    // Anything left from an earlier run is removed first.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder.string();
}

} // namespace napsheen::convert::testing
