#include "syntax_error.h"

#include <cstdio>

namespace napsheen::mi {

namespace {

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }

// The first `most` bytes of the text, not splitting a UTF-8 sequence, then
// "..." when anything was left out.
std::string cut(std::string_view text, std::size_t most)
{
    if (text.size() <= most)
        return std::string(text);
    std::size_t end = most;
    while (end > 0 && is_continuation_byte(text[end]))
        --end;
    return std::string(text.substr(0, end)) + "...";
}

std::string bounded(const std::string& problem) { return cut(problem, kLongestProblem); }

} // namespace

std::string shown(std::string_view text)
{
    std::string out;
    for (const char c : cut(text, kShownBytes)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && c != '\t') {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            out += hex;
        } else if (byte == 0x7f) {
            out += "\\x7f";
        } else {
            out += c;
        }
    }
    return out;
}

SyntaxError::SyntaxError(const std::string& file, SourcePosition at, const std::string& problem)
    : std::runtime_error(file + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " +
                         bounded(problem)),
      file_(file), at_(at), problem_(bounded(problem))
{
}

} // namespace napsheen::mi
