#include "parsers.h"

namespace napsheen::mi {

namespace {

Atom atom(const Token& token, Atom::Kind kind) { return {kind, token.text, token.position}; }

bool is_boolean_word(const Token& token)
{
    return token.kind == TokenKind::word &&
           (token.text == "on" || token.text == "off" || token.text == "true" || token.text == "false");
}

// The items of a list up to its closing mark, separated by commas; a comma
// before the closing mark is allowed, as hand-written scenes often have one.
template <class ParseItem>
void parse_list(TokenStream& in, char close, const std::string& what, ParseItem parse_item)
{
    while (!in.take_punctuation(close)) {
        parse_item();
        if (!in.take_punctuation(',') && !in.at_punctuation(close))
            in.fail_expected("',' or '" + std::string(1, close) + "' after " + what);
    }
}

} // namespace

Value parse_value(TokenStream& in)
{
    const TokenStream::Nesting nesting(in);
    Value value;
    value.position = in.peek().position;
    const Token& first = in.peek();
    if (in.take_punctuation('=')) {
        value.kind = Value::Kind::connection;
        in.take_word("interface"); // = interface "name": a phenomenon's own parameter
        value.atoms.push_back(atom(in.expect_string("the name of the shader it is connected to"), Atom::Kind::string));
    } else if (first.kind == TokenKind::number) {
        value.kind = Value::Kind::numbers;
        while (in.peek().kind == TokenKind::number)
            value.atoms.push_back(atom(in.take(), Atom::Kind::number));
    } else if (is_boolean_word(first)) {
        value.kind = Value::Kind::boolean;
        value.atoms.push_back(atom(in.take(), Atom::Kind::word));
    } else if (first.kind == TokenKind::string) {
        value.kind = Value::Kind::string;
        value.atoms.push_back(atom(in.take(), Atom::Kind::string));
    } else if (in.take_punctuation('[')) {
        value.kind = Value::Kind::array;
        parse_list(in, ']', "an array element", [&] { value.elements.push_back(parse_value(in)); });
    } else if (in.take_punctuation('{')) {
        value.kind = Value::Kind::structure;
        parse_list(in, '}', "a structure member", [&] {
            Assignment member;
            member.position = in.peek().position;
            member.name = in.expect_string("a member's name").text;
            member.value = parse_value(in);
            value.members.push_back(std::move(member));
        });
    } else {
        in.fail_expected("a value (numbers, on or off, a quoted name, = \"shader\", [ ... ] or { ... })");
    }
    return value;
}

ShaderInstance parse_instance(TokenStream& in)
{
    ShaderInstance instance;
    instance.position = in.expect_word("shader", "").position;
    instance.name = in.expect_string("the instance's name").text;
    instance.shader = in.expect_string("the name of the shader it instances").text;
    const std::string shown_name = "\"" + shown(instance.name) + "\"";
    in.expect_punctuation('(', "to open the parameters of " + shown_name);
    parse_list(in, ')', "a parameter of " + shown_name, [&] {
        Assignment parameter;
        parameter.position = in.peek().position;
        parameter.name = in.expect_string("a parameter's name").text;
        parameter.value = parse_value(in);
        instance.parameters.push_back(std::move(parameter));
    });
    return instance;
}

} // namespace napsheen::mi
