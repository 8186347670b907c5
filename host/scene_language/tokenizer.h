// The scene language's tokens: bare words, quoted strings, numbers and the
// punctuation ( ) [ ] { } , =. A comment runs from # to the end of its line;
// one that starts with #: is an annotation, which the declaration reads.
#ifndef NAPSHEEN_SCENE_LANGUAGE_TOKENIZER_H
#define NAPSHEEN_SCENE_LANGUAGE_TOKENIZER_H

#include <string>
#include <string_view>
#include <vector>

#include "syntax_error.h"

namespace napsheen::mi {

enum class TokenKind { word, string, number, punctuation, annotation, end };

struct Token {
    TokenKind kind = TokenKind::end;
    std::string text; // a string without its quotes and escapes; an annotation without its "#:"
    SourcePosition position;
};

// The tokens of a whole file, ending with one of kind `end`. SyntaxError at
// a byte that starts no token (a binary file, another language) and at a
// string left open at the end of its line.
std::vector<Token> tokenize(std::string_view text, const std::string& file);

// How a token reads in a message: 'declare', "name", 0.5, end of file; a
// long one cut (shown()).
std::string describe(const Token& token);

} // namespace napsheen::mi

#endif
