/*
 * Implements StagedOutput. The constructor normalises the output folder, makes it if it is
 * missing, and creates a unique staging folder inside it. write creates each file exclusively in
 * the staging folder and flushes it to disk. commit renames the files into place with SIGINT,
 * SIGTERM and SIGHUP blocked, and the destructor discards the staging folder unless commit
 * finished. The signal handler only stores the signal in caught_signal: check_interruption turns
 * that into an Interrupted exception, and end_by_signal re-raises the signal after the clean-up.
 */
#include "staged_output.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <system_error>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace napsheen::convert {

namespace {

// A volatile sig_atomic_t, so the handler's store is seen by the main flow. A later signal
// overwrites an earlier one.
volatile std::sig_atomic_t caught_signal = 0;
constexpr int kHandled[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void napsheen_convert_on_signal(int signal) { caught_signal = signal; }

// This must be called before anything else can change errno.
std::string cause() { return std::generic_category().message(errno); }

std::runtime_error move_failure(const std::string& to, const std::string& why)
{
    return std::runtime_error("cannot move " + to + " into place: " + why);
}

std::string parent_of(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    // "a/b" gives "a", "b" gives ".", and "/b" gives "/".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

void write_all(int descriptor, const std::string& bytes, const std::string& name)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        // An interrupted write is retried, and a partial write continues from the count already
        // done.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw std::runtime_error("cannot write " + name + ": " + cause());
        done += static_cast<std::size_t>(n);
    }
}

sigset_t handled_set()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kHandled)
        sigaddset(&set, signal);
    return set;
}

} // namespace

StagedOutput::StagedOutput(const std::string& folder) : folder_(folder)
{
    // Trailing slashes are stripped but a lone "/" is kept: "out//" becomes "out".
    while (folder_.size() > 1 && folder_.back() == '/')
        folder_.pop_back();
    if (folder_.empty())
        folder_ = ".";
    struct stat info {};
    if (::stat(folder_.c_str(), &info) != 0) {
        if (errno != ENOENT)
            throw std::runtime_error("cannot use the output folder " + folder_ + ": " + cause());
        // ENOENT from mkdir means the parent is missing, which gets its own message.
        if (::mkdir(folder_.c_str(), 0777) != 0)
            throw std::runtime_error(errno == ENOENT ? "the output folder's parent " + parent_of(folder_) +
                                                          " does not exist"
                                                    : "cannot make the output folder " + folder_ + ": " + cause());
        // This lets discard remove only a folder this object created.
        made_folder_ = true;
    } else if (!S_ISDIR(info.st_mode)) {
        throw std::runtime_error("the output " + folder_ + " is not a folder");
    }
    std::string pattern = folder_ + "/.napsheen-convert-XXXXXX";
    // mkdtemp replaces the XXXXXX in the string in place, so pattern then names the real folder.
    if (::mkdtemp(pattern.data()) == nullptr) {
        const std::string why = cause();
        // The destructor does not run when the constructor throws, so discard is called here to
        // remove a folder the constructor made.
        discard();
        throw std::runtime_error("cannot write into " + folder_ + ": " + why);
    }
    staging_ = pattern;
}

StagedOutput::~StagedOutput()
{
    if (!committed_)
        discard();
}

void StagedOutput::write(const std::string& name, const std::string& bytes)
{
    const std::string path = staging_ + "/" + name;
    // O_EXCL and O_NOFOLLOW refuse an existing file or symlink, so writing the same name twice
    // fails.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0)
        throw std::runtime_error("cannot write " + folder_ + "/" + name + ": " + cause());
    // The name is recorded before the bytes are written, so discard also unlinks a partly written
    // file.
    names_.push_back(name);
    try {
        write_all(descriptor, bytes, folder_ + "/" + name);
        if (::fsync(descriptor) != 0)
            throw std::runtime_error("cannot write " + folder_ + "/" + name + ": " + cause());
    } catch (...) {
        ::close(descriptor);
        throw;
    }
    if (::close(descriptor) != 0)
        throw std::runtime_error("cannot write " + folder_ + "/" + name + ": " + cause());
}

void StagedOutput::commit()
{
    const sigset_t handled = handled_set();
    sigset_t previous;
    // The handled signals are held back until every rename is done, then delivered once the old
    // mask is restored.
    pthread_sigmask(SIG_BLOCK, &handled, &previous);
    for (const std::string& name : names_) {
        const std::string from = staging_ + "/" + name, to = folder_ + "/" + name;
        // Files moved before a failed rename stay in the folder. committed_ stays false, so the
        // destructor removes what is still staged.
        if (std::rename(from.c_str(), to.c_str()) != 0) {
            const std::string why = cause();
            pthread_sigmask(SIG_SETMASK, &previous, nullptr);
            throw move_failure(to, why);
        }
    }
    ::rmdir(staging_.c_str());
    // committed_ is set while the signals are still blocked, so a signal delivered by the next
    // line meets an object that will not discard.
    committed_ = true;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void StagedOutput::discard() noexcept
{
    if (!staging_.empty()) {
        for (const std::string& name : names_)
            ::unlink((staging_ + "/" + name).c_str());
        ::rmdir(staging_.c_str());
    }
    if (made_folder_)
        ::rmdir(folder_.c_str()); // only when empty: what a commit already moved there stays
}

void watch_for_interruption()
{
    struct sigaction action {};
    action.sa_handler = napsheen_convert_on_signal;
    // SA_RESTART restarts slow system calls that the signal interrupts, instead of failing them
    // with EINTR.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signal : kHandled)
        sigaction(signal, &action, nullptr);
}

void check_interruption()
{
    if (caught_signal != 0)
        throw Interrupted{caught_signal};
}

void end_by_signal(int signal)
{
    // The default action is restored so that kill ends the process as the signal would. _Exit with
    // the shell's convention of 128 + signal is a fallback.
    std::signal(signal, SIG_DFL);
    ::kill(::getpid(), signal); // delivered before kill returns, as the signal is not blocked
    std::_Exit(128 + signal);
}

} // namespace napsheen::convert
