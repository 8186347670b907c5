// The scene language's tokens: bare words, quoted strings, numbers and the
// punctuation ( ) [ ] { } , =. A comment runs from # to the end of its line;
// one that starts with #: is an annotation, which the declaration reads.
#ifndef NAPSHEEN_SCENE_LANGUAGE_TOKENIZER_H
#define NAPSHEEN_SCENE_LANGUAGE_TOKENIZER_H

#include <string>
#include <string_view>

#include "syntax_error.h"

namespace napsheen::mi {

enum class TokenKind { word, string, number, punctuation, annotation, end };

struct Token {
    TokenKind kind = TokenKind::end;
    std::string text; // a string without its quotes and escapes; an annotation without its "#:"
    SourcePosition position;
};

// A text's tokens one at a time, as a parser asks for them, so that what a
// file holds costs no memory before it is read. SyntaxError at a byte that
// starts no token (a binary file, another language) and at a string left open
// at the end of its line.
class Tokenizer {
public:
    // The text stays the caller's and must outlive the tokenizer; `start` is
    // where its first byte stands in the file.
    Tokenizer(std::string_view text, const std::string& file, SourcePosition start = {})
        : text_(text), file_(file), at_(start)
    {
    }

    // The next token; after the last, one of kind `end`, again at every call.
    Token next() { return scan(true); }

    // Reads to the end of the text building no token: the SyntaxError of the
    // first byte that starts no token, whatever the parser would say about
    // what comes before it.
    void check_rest();

private:
    // A token, its text left empty unless `keep_text`.
    Token scan(bool keep_text);

    bool done() const { return next_ >= text_.size(); }
    char peek(std::size_t ahead = 0) const { return next_ + ahead < text_.size() ? text_[next_ + ahead] : '\0'; }
    char take();
    void skip_space();
    std::string_view rest_of_line();
    std::string string_text(bool keep_text);
    bool starts_number() const;
    std::string_view number_text();
    std::string_view word_text();

    std::string_view text_;
    const std::string& file_;
    std::size_t next_ = 0;
    SourcePosition at_;
};

// How a token reads in a message: 'declare', "name", 0.5, end of file; a
// long one cut (shown()).
std::string describe(const Token& token);

} // namespace napsheen::mi

#endif
