/*
 * Makes the out/ folder when it is missing, and temporary files beside an output. Each is
 * registered for removal on interruption, with signals held while it is made and registered.
 * OutputFolder removes a folder it made unless keep is called. TemporaryFile unlinks its file
 * unless move_into_place has renamed it over the target. Signals are held again for each rename or
 * removal together with its deregistration.
 */
#include "image/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <system_error>

#include "util/interruption.h"

namespace preview {

namespace {

std::runtime_error system_failure(int error) { return std::runtime_error(std::generic_category().message(error)); }

// Six letters or digits, a fresh draw for every try.
std::string random_suffix(std::random_device& random)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // sizeof counts the terminating null, so the last valid index is sizeof - 2, giving 62 choices
    // per character.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string suffix;
    for (int i = 0; i < 6; ++i)
        suffix += kLetters[pick(random)];
    return suffix;
}

// The output's name, cut to leave room for ".tmp-XXXXXX" within a file name,
// and not inside a UTF-8 sequence.
std::string temporary_stem(const std::string& name)
{
    // kSuffix is 11 bytes; with a NAME_MAX of 255, a 250-byte name is cut to 244 bytes.
    constexpr std::size_t kSuffix = sizeof ".tmp-XXXXXX" - 1;
    std::string stem = name;
    if (stem.size() + kSuffix > NAME_MAX) {
        stem.resize(NAME_MAX - kSuffix);
        // UTF-8 continuation bytes have the form 10xxxxxx; these are stripped first, and then any
        // lead byte left without them.
        while (!stem.empty() && (static_cast<unsigned char>(stem.back()) & 0xc0u) == 0x80u)
            stem.pop_back(); // a continuation byte
        if (!stem.empty() && static_cast<unsigned char>(stem.back()) >= 0xc0u)
            stem.pop_back(); // a lead byte without its continuation
    }
    return stem;
}

} // namespace

bool made_when_missing(const std::string& folder)
{
    // lexical normalisation makes spellings such as "./out" or "a/../out" equal "out" without
    // touching the disk.
    return std::filesystem::path(folder).lexically_normal() == "out";
}

OutputFolder::OutputFolder(const std::string& folder)
{
    if (!made_when_missing(folder))
        return;
    // Signals wait while the folder is made and registered, so an interruption cannot fall between
    // the two and leave an unregistered folder.
    const HeldSignals held;
    if (mkdir(folder.c_str(), 0777) == 0) {
        made_ = folder;
        remove_folder_on_interrupt(made_);
    } else if (errno != EEXIST) {
        throw std::runtime_error("cannot make the folder " + folder + ": " + std::generic_category().message(errno));
    }
}

OutputFolder::~OutputFolder()
{
    if (made_.empty())
        return;
    remove_folder_on_interrupt("");
    // rmdir fails on a folder that is not empty, so anything left in it is kept.
    rmdir(made_.c_str()); // only when still empty
}

void OutputFolder::keep()
{
    remove_folder_on_interrupt("");
    made_.clear();
}

TemporaryFile::TemporaryFile(const std::string& target) : target_(target)
{
    const std::filesystem::path output(target);
    const std::string stem = temporary_stem(output.filename().string());
    std::random_device random;
    constexpr int kTries = 100;
    // O_EXCL makes open fail with EEXIST on a taken name, and a fresh suffix is drawn each time;
    // any other error stops at once. O_NOFOLLOW refuses a symbolic link.
    for (int attempt = 0; attempt < kTries; ++attempt) {
        const std::string candidate = (output.parent_path() / (stem + ".tmp-" + random_suffix(random))).string();
        const HeldSignals held; // made and registered for removal together
        descriptor_ = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor_ >= 0) {
            path_ = candidate;
            remove_on_interrupt(path_);
            return;
        }
        if (errno != EEXIST)
            throw system_failure(errno);
    }
    throw std::runtime_error("no free temporary name beside it");
}

TemporaryFile::~TemporaryFile()
{
    if (path_.empty())
        return;
    // The descriptor is closed before the unlink; after move_into_place it is already -1 and path_
    // is empty, so nothing is done.
    if (descriptor_ >= 0)
        close(descriptor_);
    const HeldSignals held;
    unlink(path_.c_str());
    remove_on_interrupt("");
}

void TemporaryFile::move_into_place()
{
    // fsync runs before the rename, so the data is on disk before the target name points at it.
    if (fsync(descriptor_) != 0)
        throw system_failure(errno);
    const int closed = close(descriptor_);
    // Set to -1 before the result is checked, so the destructor never closes the descriptor a
    // second time.
    descriptor_ = -1;
    if (closed != 0)
        throw system_failure(errno);
    const HeldSignals held; // renamed and no longer to be removed, together
    if (rename(path_.c_str(), target_.c_str()) != 0)
        throw system_failure(errno);
    remove_on_interrupt("");
    // With path_ cleared, the destructor does nothing, since the temporary name no longer exists.
    path_.clear();
}

} // namespace preview
