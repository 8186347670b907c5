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

std::string kept(std::string_view text, bool keep_text) { return keep_text ? std::string(text) : std::string(); }

} // namespace

void Tokenizer::check_rest()
{
    while (scan(false).kind != TokenKind::end) {
    }
}

Token Tokenizer::scan(bool keep_text)
{
    for (;;) {
        skip_space();
        const SourcePosition start = at_;
        if (done())
            return {TokenKind::end, "", start};
        const char c = peek();
        if (c == '#') {
            take();
            if (peek() != ':') {
                rest_of_line(); // a comment
                continue;
            }
            take();
            return {TokenKind::annotation, kept(rest_of_line(), keep_text), start};
        }
        if (c == '"')
            return {TokenKind::string, string_text(keep_text), start};
        if (starts_number())
            return {TokenKind::number, kept(number_text(), keep_text), start};
        if (is_letter(c) || c == '$')
            return {TokenKind::word, kept(word_text(), keep_text), start};
        if (is_punctuation(c))
            return {TokenKind::punctuation, std::string(1, take()), start};
        throw SyntaxError(file_, start, "unexpected character " + byte_text(c) + ": this is not a scene file");
    }
}

char Tokenizer::take()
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

void Tokenizer::skip_space()
{
    while (!done() && is_space(peek()))
        take();
}

// Up to the end of the line, without a '\r' that ends it.
std::string_view Tokenizer::rest_of_line()
{
    const std::size_t begin = next_;
    while (!done() && peek() != '\n')
        take();
    std::string_view line = text_.substr(begin, next_ - begin);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

std::string Tokenizer::string_text(bool keep_text)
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
        if (c == '\\' && (peek() == '"' || peek() == '\\')) {
            const char escaped = take();
            if (keep_text)
                text += escaped;
        } else if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
            throw SyntaxError(file_, at_, "unexpected character " + byte_text(c) + " in a string");
        } else if (keep_text) {
            text += c;
        }
    }
}

bool Tokenizer::starts_number() const
{
    std::size_t i = 0;
    if (peek() == '-' || peek() == '+')
        i = 1;
    return is_digit(peek(i)) || (peek(i) == '.' && is_digit(peek(i + 1)));
}

// [sign] digits [. digits] [e [sign] digits], with digits on at least one
// side of the point; a letter or point straight after it is an error.
std::string_view Tokenizer::number_text()
{
    const SourcePosition start = at_;
    const std::size_t begin = next_;
    if (peek() == '-' || peek() == '+')
        take();
    while (is_digit(peek()))
        take();
    if (peek() == '.') {
        take();
        while (is_digit(peek()))
            take();
    }
    if ((peek() == 'e' || peek() == 'E') &&
        (is_digit(peek(1)) || ((peek(1) == '-' || peek(1) == '+') && is_digit(peek(2))))) {
        take();
        if (peek() == '-' || peek() == '+')
            take();
        while (is_digit(peek()))
            take();
    }
    if (is_letter(peek()) || is_digit(peek()) || peek() == '.') {
        while (!done() && !is_space(peek()) && !is_punctuation(peek()))
            take();
        throw SyntaxError(file_, start, "malformed number '" + shown(text_.substr(begin, next_ - begin)) + "'");
    }
    return text_.substr(begin, next_ - begin);
}

std::string_view Tokenizer::word_text()
{
    const std::size_t begin = next_;
    take();
    while (is_letter(peek()) || is_digit(peek()))
        take();
    return text_.substr(begin, next_ - begin);
}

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
