#include "run_program.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace preview_test {

namespace {

std::string temporary_file()
{
    char name[] = "/tmp/napsheen-preview-test-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0)
        throw std::runtime_error("cannot make a temporary file");
    close(fd);
    return name;
}

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A raw pseudo-terminal: its master, read by the test, and its slave's name.
struct Terminal {
    int master = -1;
    std::string slave;
};

Terminal open_terminal()
{
    Terminal terminal;
    terminal.master = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal.master < 0 || grantpt(terminal.master) != 0 || unlockpt(terminal.master) != 0)
        throw std::runtime_error("cannot open a pseudo-terminal");
    char slave_name[256] = {};
    if (ptsname_r(terminal.master, slave_name, sizeof slave_name) != 0)
        throw std::runtime_error("cannot name a pseudo-terminal");
    terminal.slave = slave_name;
    termios raw{};
    const int slave = open(terminal.slave.c_str(), O_RDWR | O_NOCTTY);
    if (slave >= 0 && tcgetattr(slave, &raw) == 0) {
        cfmakeraw(&raw); // no "\n" to "\r\n"
        tcsetattr(slave, TCSANOW, &raw);
    }
    if (slave >= 0)
        close(slave);
    fcntl(terminal.master, F_SETFL, fcntl(terminal.master, F_GETFL) | O_NONBLOCK);
    return terminal;
}

void drain(int master, std::string& text)
{
    char buffer[4096];
    for (ssize_t n = read(master, buffer, sizeof buffer); n > 0; n = read(master, buffer, sizeof buffer))
        text.append(buffer, static_cast<std::size_t>(n));
}

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void start_child(char* const* args, const RunSettings& settings, const char* out_path,
                              const char* err_path, int go)
{
    char byte = 0;
    if (go >= 0 && read(go, &byte, 1) < 0) // the parent's before_start has run when this returns
        _exit(127);
    if (!settings.folder.empty() && chdir(settings.folder.c_str()) != 0)
        _exit(127);
    if (settings.file_size_limit >= 0) {
        const auto bytes = static_cast<rlim_t>(settings.file_size_limit);
        const rlimit limit{bytes, bytes};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    const rlimit no_core{0, 0}; // a signal such as SIGQUIT would leave a core file in the folder
    setrlimit(RLIMIT_CORE, &no_core);
    const int out = open(out_path, O_WRONLY | O_TRUNC);
    const int err = open(err_path, O_WRONLY | (settings.terminal ? O_NOCTTY : O_TRUNC));
    if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0)
        _exit(127);
    execv(args[0], args);
    _exit(127);
}

} // namespace

ProgramRun run_program(const std::vector<std::string>& argv, const RunSettings& settings)
{
    const std::string out_path = temporary_file();
    Terminal terminal;
    std::string err_path;
    if (settings.terminal) {
        terminal = open_terminal();
        err_path = terminal.slave;
    } else {
        err_path = temporary_file();
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    int go[2] = {-1, -1};
    if (settings.before_start && pipe(go) != 0)
        throw std::runtime_error("cannot make a pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        if (go[1] >= 0)
            close(go[1]);
        start_child(args.data(), settings, out_path.c_str(), err_path.c_str(), go[0]);
    }
    if (go[0] >= 0) {
        close(go[0]);
        if (pid > 0)
            settings.before_start(pid);
        close(go[1]); // the child reads the end of the pipe and starts
    }
    ProgramRun run;
    std::string err_so_far;
    const auto read_err = [&] {
        if (settings.terminal)
            drain(terminal.master, err_so_far);
        else
            err_so_far = slurp(err_path);
    };
    int status = 0;
    const bool polled = settings.when || settings.terminal || settings.deadline_seconds > 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(settings.deadline_seconds);
    while (pid > 0) {
        const pid_t waited = waitpid(pid, &status, polled ? WNOHANG : 0);
        if (waited == pid || waited < 0)
            break;
        if (settings.deadline_seconds > 0 && std::chrono::steady_clock::now() > deadline && !run.timed_out) {
            kill(pid, SIGKILL);
            run.timed_out = true;
        }
        read_err();
        if (settings.when && !run.interrupted && settings.when(err_so_far)) {
            // Stopped, the program cannot move past the point while it is asked again.
            kill(pid, SIGSTOP);
            if (waitpid(pid, &status, WUNTRACED) == pid && !WIFSTOPPED(status))
                break; // it ended before it stopped
            read_err();
            if (settings.when(err_so_far)) {
                kill(pid, settings.signal);
                run.interrupted = true;
            }
            kill(pid, SIGCONT);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    read_err();
    if (settings.terminal)
        close(terminal.master);
    else
        std::remove(err_path.c_str());
    run.err = err_so_far;
    run.out = slurp(out_path);
    std::remove(out_path.c_str());
    if (pid < 0)
        throw std::runtime_error("cannot run " + argv.at(0));
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return run;
}

std::vector<std::string> split_words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

} // namespace preview_test
