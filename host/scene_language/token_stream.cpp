#include "token_stream.h"

#include <utility>

#include "scene_file.h"

namespace napsheen::mi {

TokenStream::TokenStream(std::string_view text, std::string file, SourcePosition start)
    : file_(std::move(file)), tokenizer_(text, file_, start)
{
    Tokenizer(text, file_, start).check_rest();
}

const Token& TokenStream::peek(std::size_t ahead)
{
    // After the end the tokenizer gives the end again, so looking past it
    // sees the end.
    while (ahead_.size() <= ahead)
        ahead_.push_back(tokenizer_.next());
    return ahead_[ahead];
}

const Token& TokenStream::take()
{
    if (peek().kind != TokenKind::end && ++kept_ > kMostKeptTokens)
        fail(peek().position, "more than " + std::to_string(kMostKeptTokens) +
                                  " tokens in the file's declarations, guis and shader instances");
    pass();
    return taken_;
}

void TokenStream::pass()
{
    peek();
    taken_ = std::move(ahead_.front());
    ahead_.pop_front();
}

bool TokenStream::take_word(const char* word)
{
    if (!at_word(word))
        return false;
    take();
    return true;
}

bool TokenStream::take_punctuation(char c)
{
    if (!at_punctuation(c))
        return false;
    take();
    return true;
}

const Token& TokenStream::expect_word(const char* word, const std::string& what)
{
    if (!at_word(word))
        fail_expected("'" + std::string(word) + "' " + what);
    return take();
}

const Token& TokenStream::expect_punctuation(char c, const std::string& what)
{
    if (!at_punctuation(c))
        fail_expected("'" + std::string(1, c) + "' " + what);
    return take();
}

const Token& TokenStream::expect_string(const std::string& what)
{
    if (peek().kind != TokenKind::string)
        fail_expected(what + " (a quoted string)");
    return take();
}

void TokenStream::fail_expected(const std::string& what)
{
    fail(peek().position, "expected " + what + ", found " + describe(peek()));
}

TokenStream::Nesting::Nesting(TokenStream& in) : in_(in)
{
    if (in_.depth_ == kDeepest)
        in_.fail(in_.peek().position, "nested more than " + std::to_string(kDeepest) + " deep");
    ++in_.depth_;
}

void TokenStream::fail(SourcePosition at, const std::string& problem) const { throw SyntaxError(file_, at, problem); }

} // namespace napsheen::mi
