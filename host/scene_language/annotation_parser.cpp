#include "parsers.h"

#include <type_traits>
#include <vector>

namespace napsheen::mi {

namespace {

// Where the annotation's own text starts in the file: after its "#:".
SourcePosition text_start(const Token& line) { return {line.position.line, line.position.column + 2}; }

class AnnotationReader {
public:
    AnnotationReader(const Token& line, const std::string& file) : in_(line.text, file, text_start(line)) {}

    bool done() { return in_.at_end(); }
    Token keyword()
    {
        if (in_.peek().kind != TokenKind::word)
            fail_expected("an annotation keyword");
        return in_.take();
    }

    // 1 to `most` numbers.
    std::vector<Atom> numbers(int most, const std::string& keyword)
    {
        std::vector<Atom> atoms;
        while (in_.peek().kind == TokenKind::number && static_cast<int>(atoms.size()) < most)
            atoms.push_back(take(Atom::Kind::number));
        if (atoms.empty())
            fail_expected("a number after '" + shown(keyword) + "'");
        return atoms;
    }

    Atom integer(const std::string& keyword)
    {
        const Token& token = in_.peek();
        if (token.kind != TokenKind::number || token.text.find_first_of(".eE") != std::string::npos)
            fail_expected("an integer after '" + shown(keyword) + "'");
        return take(Atom::Kind::number);
    }

    Atom string(const std::string& keyword)
    {
        if (in_.peek().kind != TokenKind::string)
            fail_expected("a quoted string after '" + shown(keyword) + "'");
        return take(Atom::Kind::string);
    }

    Atom boolean(const std::string& keyword)
    {
        const Token& token = in_.peek();
        if (token.kind != TokenKind::word ||
            (token.text != "true" && token.text != "false" && token.text != "on" && token.text != "off"))
            fail_expected("true or false after '" + shown(keyword) + "'");
        return take(Atom::Kind::word);
    }

    [[noreturn]] void fail(SourcePosition at, const std::string& problem) const { in_.fail(at, problem); }

private:
    Atom take(Atom::Kind kind)
    {
        const Token& token = in_.take();
        return {kind, token.text, token.position};
    }

    [[noreturn]] void fail_expected(const std::string& what)
    {
        fail(in_.peek().position, "expected " + what + " in the annotation, found " + found());
    }

    std::string found()
    {
        const Token& token = in_.peek();
        return token.kind == TokenKind::end ? "the end of the line" : describe(token);
    }

    TokenStream in_;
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
        const Token keyword = reader.keyword();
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
