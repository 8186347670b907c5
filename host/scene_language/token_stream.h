// A cursor over a file's tokens for the parsers: look ahead, take, and take
// what must come next or fail naming what was expected and what was found.
#ifndef NAPSHEEN_SCENE_LANGUAGE_TOKEN_STREAM_H
#define NAPSHEEN_SCENE_LANGUAGE_TOKEN_STREAM_H

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "tokenizer.h"

namespace napsheen::mi {

class TokenStream {
public:
    // Reads the whole text once for bytes that start no token, so that a file
    // in another language is called so before any parser speaks, then gives
    // its tokens as the parsers ask. The text must outlive the stream; `start`
    // is where its first byte stands in the file.
    TokenStream(std::string_view text, std::string file, SourcePosition start = {});
    ~TokenStream() = default;
    TokenStream(const TokenStream&) = delete; // its tokenizer names its file_
    TokenStream& operator=(const TokenStream&) = delete;

    const std::string& file() const { return file_; }
    // A token looked at stays valid until it is taken.
    const Token& peek(std::size_t ahead = 0);
    // The token taken stays valid until the next is taken.
    const Token& take();
    // Takes a token that is passed over, not kept (the inside of a block this
    // reader does not interpret): it counts against no bound. take() counts
    // against kMostKeptTokens.
    void pass();

    bool at_end() { return peek().kind == TokenKind::end; }
    bool at_word(const char* word) { return peek().kind == TokenKind::word && peek().text == word; }
    bool at_punctuation(char c) { return peek().kind == TokenKind::punctuation && peek().text[0] == c; }

    // Takes the token if it is this word or punctuation.
    bool take_word(const char* word);
    bool take_punctuation(char c);

    // Take what must come next; `what` says what it is for, as in
    // "expected the shader's name (a quoted string), found 'end'".
    const Token& expect_word(const char* word, const std::string& what);
    const Token& expect_punctuation(char c, const std::string& what);
    const Token& expect_string(const std::string& what);

    // A SyntaxError at the next token: "expected WHAT, found ...".
    [[noreturn]] void fail_expected(const std::string& what);
    [[noreturn]] void fail(SourcePosition at, const std::string& problem) const;

    // Arrays, structures and types nest; the parsers that recurse into them
    // hold a Nesting, which bounds the depth so that no file exhausts the stack.
    class Nesting {
    public:
        explicit Nesting(TokenStream& in);
        ~Nesting() { --in_.depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        TokenStream& in_;
    };
    static constexpr int kDeepest = 32;

private:
    std::string file_;
    Tokenizer tokenizer_; // names file_ in its messages
    std::deque<Token> ahead_; // looked at, not yet taken
    Token taken_;
    std::size_t kept_ = 0;
    int depth_ = 0;
};

} // namespace napsheen::mi

#endif
