// A problem the user can act on (bad input, a library that will not load, an
// output that cannot be written): one line of text, and exit code 2.
#ifndef NAPSHEEN_PREVIEW_FAILURE_H
#define NAPSHEEN_PREVIEW_FAILURE_H

#include <stdexcept>
#include <string>
#include <utility>

namespace preview {

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A value of one setting that cannot be used: `setting` names it as the
// command line's flag does without its dashes, and the page's key: "spp".
struct SettingFailure : Failure {
    SettingFailure(std::string name, const std::string& message) : Failure(message), setting(std::move(name)) {}
    std::string setting;
};

} // namespace preview

#endif
