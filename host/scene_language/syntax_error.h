// Where a scene file went wrong: "FILE:LINE:COLUMN: what was expected".
#ifndef NAPSHEEN_SCENE_LANGUAGE_SYNTAX_ERROR_H
#define NAPSHEEN_SCENE_LANGUAGE_SYNTAX_ERROR_H

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace napsheen::mi {

// Lines and columns count from 1; a column counts bytes, a tab as one.
struct SourcePosition {
    int line = 1;
    int column = 1;
};

// A name or token of the file as a message shows it: its first kShownBytes
// bytes, then "..." when it is longer, and a byte that does not print as
// \xHH. A file may hold a name of any length, and a message should stay one
// line a person can read.
constexpr std::size_t kShownBytes = 64;
std::string shown(std::string_view text);

// The longest problem a SyntaxError holds; one longer, as a list of every
// name in a file, is cut there with "...".
constexpr std::size_t kLongestProblem = 1024;

class SyntaxError : public std::runtime_error {
public:
    SyntaxError(const std::string& file, SourcePosition at, const std::string& problem);

    const std::string& file() const { return file_; }
    SourcePosition position() const { return at_; }
    const std::string& problem() const { return problem_; }

private:
    std::string file_;
    SourcePosition at_;
    std::string problem_;
};

} // namespace napsheen::mi

#endif
