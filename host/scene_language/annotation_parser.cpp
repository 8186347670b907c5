#include "parsers.h"

#include <type_traits>

namespace napsheen::mi {

namespace {

// A token of the annotation's own text, placed in the file: its line, and
// its column after the "#:".
SourcePosition in_file(const Token& line, SourcePosition in_line)
{
    return {line.position.line, line.position.column + 1 + in_line.column};
}

// The annotation's text as tokens, placed in the file.
std::vector<Token> annotation_tokens(const Token& line, const std::string& file)
{
    try {
        std::vector<Token> tokens = tokenize(line.text, file);
        for (Token& token : tokens)
            token.position = in_file(line, token.position);
        return tokens;
    } catch (const SyntaxError& error) {
        throw SyntaxError(file, in_file(line, error.position()), error.problem());
    }
}

class AnnotationReader {
public:
    AnnotationReader(const Token& line, const std::string& file) : file_(file), tokens_(annotation_tokens(line, file))
    {
    }

    bool done() const { return tokens_[next_].kind == TokenKind::end; }
    const Token& keyword()
    {
        if (tokens_[next_].kind != TokenKind::word)
            fail_expected("an annotation keyword");
        return tokens_[next_++];
    }

    // 1 to `most` numbers.
    std::vector<Atom> numbers(int most, const std::string& keyword)
    {
        std::vector<Atom> atoms;
        while (tokens_[next_].kind == TokenKind::number && static_cast<int>(atoms.size()) < most)
            atoms.push_back(take(Atom::Kind::number));
        if (atoms.empty())
            fail_expected("a number after '" + shown(keyword) + "'");
        return atoms;
    }

    Atom integer(const std::string& keyword)
    {
        const Token& token = tokens_[next_];
        if (token.kind != TokenKind::number || token.text.find_first_of(".eE") != std::string::npos)
            fail_expected("an integer after '" + shown(keyword) + "'");
        return take(Atom::Kind::number);
    }

    Atom string(const std::string& keyword)
    {
        if (tokens_[next_].kind != TokenKind::string)
            fail_expected("a quoted string after '" + shown(keyword) + "'");
        return take(Atom::Kind::string);
    }

    Atom boolean(const std::string& keyword)
    {
        const Token& token = tokens_[next_];
        if (token.kind != TokenKind::word ||
            (token.text != "true" && token.text != "false" && token.text != "on" && token.text != "off"))
            fail_expected("true or false after '" + shown(keyword) + "'");
        return take(Atom::Kind::word);
    }

    [[noreturn]] void fail(SourcePosition at, const std::string& problem) const
    {
        throw SyntaxError(file_, at, problem);
    }

private:
    Atom take(Atom::Kind kind)
    {
        const Token& token = tokens_[next_++];
        return {kind, token.text, token.position};
    }

    [[noreturn]] void fail_expected(const std::string& what) const
    {
        fail(tokens_[next_].position, "expected " + what + " in the annotation, found " + found());
    }

    std::string found() const
    {
        const Token& token = tokens_[next_];
        return token.kind == TokenKind::end ? "the end of the line" : describe(token);
    }

    const std::string& file_;
    std::vector<Token> tokens_;
    std::size_t next_ = 0;
};

template <class Slot>
void set_once(Slot& slot, Slot value, const Token& keyword, AnnotationReader& reader)
{
    const bool given = [&] {
        if constexpr (std::is_same_v<Slot, std::vector<Atom>>)
            return !slot.empty();
        else
            return slot.has_value();
    }();
    if (given)
        reader.fail(keyword.position, "'" + shown(keyword.text) + "' given twice");
    slot = std::move(value);
}

} // namespace

void parse_annotation(const Token& line, AnnotationPlace place, Annotations& into, const std::string& file)
{
    AnnotationReader reader(line, file);
    if (!reader.done() && !into.position)
        into.position = line.position;
    while (!reader.done()) {
        const Token& keyword = reader.keyword();
        const std::string& k = keyword.text;
        if (place == AnnotationPlace::requirements) {
            if (k != "nodeid")
                reader.fail(keyword.position, "'" + shown(k) + "' is not an annotation of a declaration's requirements "
                                              "(only nodeid is; default, min, max, softmin, softmax, shortname and "
                                              "hidden follow a parameter)");
            set_once(into.nodeid, std::optional<Atom>(reader.integer(k)), keyword, reader);
        } else if (k == "default") {
            set_once(into.default_value, reader.numbers(3, k), keyword, reader);
        } else if (k == "min") {
            set_once(into.min, reader.numbers(3, k), keyword, reader);
        } else if (k == "max") {
            set_once(into.max, reader.numbers(3, k), keyword, reader);
        } else if (k == "softmin") {
            set_once(into.softmin, std::optional<Atom>(reader.numbers(1, k).front()), keyword, reader);
        } else if (k == "softmax") {
            set_once(into.softmax, std::optional<Atom>(reader.numbers(1, k).front()), keyword, reader);
        } else if (k == "shortname") {
            set_once(into.shortname, std::optional<Atom>(reader.string(k)), keyword, reader);
        } else if (k == "hidden") {
            set_once(into.hidden, std::optional<Atom>(reader.boolean(k)), keyword, reader);
        } else if (k == "nodeid") {
            reader.fail(keyword.position, "'nodeid' belongs in the declaration's requirements, after its parameters");
        } else {
            reader.fail(keyword.position, "'" + shown(k) + "' is not an annotation keyword (default, min, max, softmin, "
                                          "softmax, shortname, hidden)");
        }
    }
}

} // namespace napsheen::mi
