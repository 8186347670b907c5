#include "tokenizer.h"

#include <cstdio>

namespace napsheen::mi {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool is_punctuation(char c)
{
    return c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}' || c == ',' || c == '=';
}

// How a byte reads in a message: 'x', or 0x1b for one that does not print.
std::string byte_text(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f)
        return std::string("'") + c + "'";
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02x", byte);
    return hex;
}

class Scanner {
public:
    Scanner(std::string_view text, const std::string& file) : text_(text), file_(file) {}

    std::vector<Token> tokens()
    {
        std::vector<Token> tokens;
        for (;;) {
            skip_space();
            const SourcePosition start = at_;
            if (done()) {
                tokens.push_back({TokenKind::end, "", start});
                return tokens;
            }
            const char c = peek();
            if (c == '#')
                comment(tokens, start);
            else if (c == '"')
                tokens.push_back({TokenKind::string, string_text(), start});
            else if (starts_number())
                tokens.push_back({TokenKind::number, number_text(), start});
            else if (is_letter(c) || c == '$')
                tokens.push_back({TokenKind::word, word_text(), start});
            else if (is_punctuation(c))
                tokens.push_back({TokenKind::punctuation, std::string(1, take()), start});
            else
                throw SyntaxError(file_, start, "unexpected character " + byte_text(c) + ": this is not a scene file");
        }
    }

private:
    bool done() const { return next_ >= text_.size(); }
    char peek(std::size_t ahead = 0) const { return next_ + ahead < text_.size() ? text_[next_ + ahead] : '\0'; }

    char take()
    {
        const char c = text_[next_++];
        if (c == '\n') {
            ++at_.line;
            at_.column = 1;
        } else {
            ++at_.column;
        }
        return c;
    }

    void skip_space()
    {
        while (!done() && is_space(peek()))
            take();
    }

    std::string rest_of_line()
    {
        std::string line;
        while (!done() && peek() != '\n')
            line += take();
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return line;
    }

    void comment(std::vector<Token>& tokens, SourcePosition start)
    {
        take(); // '#'
        if (peek() == ':') {
            take();
            tokens.push_back({TokenKind::annotation, rest_of_line(), start});
        } else {
            rest_of_line();
        }
    }

    std::string string_text()
    {
        const SourcePosition start = at_;
        take(); // opening quote
        std::string text;
        for (;;) {
            if (done() || peek() == '\n')
                throw SyntaxError(file_, start, "string not closed before the end of its line");
            const char c = take();
            if (c == '"')
                return text;
            if (c == '\\' && (peek() == '"' || peek() == '\\'))
                text += take();
            else if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
                throw SyntaxError(file_, at_, "unexpected character " + byte_text(c) + " in a string");
            else
                text += c;
        }
    }

    bool starts_number() const
    {
        std::size_t i = 0;
        if (peek() == '-' || peek() == '+')
            i = 1;
        return is_digit(peek(i)) || (peek(i) == '.' && is_digit(peek(i + 1)));
    }

    // [sign] digits [. digits] [e [sign] digits], with digits on at least one
    // side of the point; a letter or point straight after it is an error.
    std::string number_text()
    {
        const SourcePosition start = at_;
        std::string text;
        if (peek() == '-' || peek() == '+')
            text += take();
        while (is_digit(peek()))
            text += take();
        if (peek() == '.') {
            text += take();
            while (is_digit(peek()))
                text += take();
        }
        if ((peek() == 'e' || peek() == 'E') &&
            (is_digit(peek(1)) || ((peek(1) == '-' || peek(1) == '+') && is_digit(peek(2))))) {
            text += take();
            if (peek() == '-' || peek() == '+')
                text += take();
            while (is_digit(peek()))
                text += take();
        }
        if (is_letter(peek()) || is_digit(peek()) || peek() == '.') {
            while (!done() && !is_space(peek()) && !is_punctuation(peek()))
                text += take();
            throw SyntaxError(file_, start, "malformed number '" + shown(text) + "'");
        }
        return text;
    }

    std::string word_text()
    {
        std::string text(1, take());
        while (is_letter(peek()) || is_digit(peek()))
            text += take();
        return text;
    }

    std::string_view text_;
    const std::string& file_;
    std::size_t next_ = 0;
    SourcePosition at_;
};

} // namespace

std::vector<Token> tokenize(std::string_view text, const std::string& file) { return Scanner(text, file).tokens(); }

std::string describe(const Token& token)
{
    switch (token.kind) {
    case TokenKind::end:
        return "the end of the file";
    case TokenKind::string:
        return "\"" + shown(token.text) + "\"";
    case TokenKind::number:
        return shown(token.text);
    case TokenKind::annotation:
        return "an annotation (#:" + shown(token.text) + ")";
    default:
        return "'" + shown(token.text) + "'";
    }
}

} // namespace napsheen::mi
