// An output file written safely in place: under a temporary name beside it,
// created exclusively and never through a link, renamed over the output only
// when whole. A failed or interrupted write leaves neither the temporary nor
// a folder made for it.
#ifndef NAPSHEEN_PREVIEW_OUTPUT_FILE_H
#define NAPSHEEN_PREVIEW_OUTPUT_FILE_H

#include <string>

namespace preview {

// The one folder made when missing: the one `make preview` writes into.
// Any other folder of an output must exist.
bool made_when_missing(const std::string& folder);

// Makes `folder` when it is missing and made_when_missing; removes it again
// (if still empty) on destruction or interruption unless kept.
class OutputFolder {
public:
    explicit OutputFolder(const std::string& folder); // std::runtime_error when it cannot be made
    ~OutputFolder();
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    void keep();

private:
    std::string made_; // empty when the folder was there already
};

class TemporaryFile {
public:
    // "NAME.tmp-XXXXXX" beside `target` (NAME shortened so the whole fits a
    // file name), created with O_EXCL | O_NOFOLLOW. std::runtime_error naming
    // the cause when it cannot be made.
    explicit TemporaryFile(const std::string& target);
    ~TemporaryFile(); // removes the file unless it was moved into place
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int descriptor() const { return descriptor_; }
    const std::string& path() const { return path_; }

    // Flushes it to the disk, closes it and renames it to the target.
    // std::runtime_error naming the cause when any step fails.
    void move_into_place();

private:
    std::string target_, path_;
    int descriptor_ = -1;
};

} // namespace preview

#endif
