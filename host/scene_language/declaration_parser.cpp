#include "parsers.h"

#include <charconv>
#include <unordered_set>

namespace napsheen::mi {

namespace {

struct TypeWord {
    const char* word;
    BaseType type;
    BaseType with_texture; // "color texture" and the like; the same type when none
};

constexpr TypeWord kTypeWords[] = {
    {"boolean", BaseType::boolean, BaseType::boolean},
    {"integer", BaseType::integer, BaseType::integer},
    {"scalar", BaseType::scalar, BaseType::scalar_texture},
    {"vector", BaseType::vector, BaseType::vector_texture},
    {"color", BaseType::color, BaseType::color_texture},
    {"transform", BaseType::transform, BaseType::transform},
    {"string", BaseType::string, BaseType::string},
    {"shader", BaseType::shader, BaseType::shader},
    {"light", BaseType::light, BaseType::light},
    {"texture", BaseType::texture, BaseType::texture},
    {"lightprofile", BaseType::lightprofile, BaseType::lightprofile},
    {"data", BaseType::data, BaseType::data},
    {"geometry", BaseType::geometry, BaseType::geometry},
    {"material", BaseType::material, BaseType::material},
};

const char* const kTypeExpected =
    "a parameter type (boolean, integer, scalar, vector, color, transform, string, shader, light, texture, "
    "array TYPE or struct { ... })";

std::vector<Parameter> parse_parameters(TokenStream& in, char close, const std::string& owner);

Type parse_type(TokenStream& in, bool in_array = false)
{
    const TokenStream::Nesting nesting(in);
    Type type;
    if (in.take_word("array")) {
        if (in_array)
            in.fail_expected("the element type of the array (arrays of arrays do not exist)");
        type = parse_type(in, true);
        type.array = true;
        return type;
    }
    if (in.take_word("struct")) {
        type.base = BaseType::structure;
        in.expect_punctuation('{', "to open the structure's members");
        type.members = parse_parameters(in, '}', "the structure");
        return type;
    }
    for (const TypeWord& word : kTypeWords)
        if (in.take_word(word.word)) {
            type.base = in.take_word("texture") ? word.with_texture : word.type;
            return type;
        }
    in.fail_expected(kTypeExpected);
}

void take_annotations(TokenStream& in, Annotations& into)
{
    while (in.peek().kind == TokenKind::annotation)
        parse_annotation(in.take(), AnnotationPlace::parameter, into, in.file());
}

// TYPE "NAME" [default VALUE], with the #: lines that follow it, up to the
// closing mark.
std::vector<Parameter> parse_parameters(TokenStream& in, char close, const std::string& owner)
{
    std::vector<Parameter> parameters;
    std::unordered_set<std::string> names;
    if (in.peek().kind == TokenKind::annotation)
        in.fail(in.peek().position, "an annotation (#:) must follow the parameter it describes");
    while (!in.take_punctuation(close)) {
        Parameter parameter;
        parameter.position = in.peek().position;
        parameter.type = parse_type(in);
        parameter.name = in.expect_string("the parameter's name").text;
        if (in.take_word("default"))
            parameter.default_value = parse_value(in);
        take_annotations(in, parameter.annotations);
        const bool comma = in.take_punctuation(',');
        take_annotations(in, parameter.annotations);
        if (!names.insert(parameter.name).second)
            in.fail(parameter.position, "parameter \"" + shown(parameter.name) + "\" declared twice in " + owner);
        parameters.push_back(std::move(parameter));
        if (!comma && !in.at_punctuation(close))
            in.fail_expected("',' or '" + std::string(1, close) + "' after parameter \"" +
                             shown(parameters.back().name) + "\"");
    }
    return parameters;
}

int parse_integer(TokenStream& in, const std::string& what)
{
    const Token& token = in.peek();
    int value = 0;
    const char* end = token.text.data() + token.text.size();
    if (token.kind != TokenKind::number || std::from_chars(token.text.data(), end, value).ptr != end)
        in.fail_expected(what + " (an integer)");
    in.take();
    return value;
}

// An option this parser does not interpret (trace on, face front, ...): its
// word and the values on the same line.
void skip_option(TokenStream& in)
{
    const int line = in.peek().position.line;
    in.pass();
    while (in.peek().position.line == line && in.peek().kind != TokenKind::annotation &&
           in.peek().kind != TokenKind::end && !in.at_word("end"))
        in.pass();
}

} // namespace

Declaration parse_declaration(TokenStream& in)
{
    Declaration declaration;
    declaration.position = in.expect_word("declare", "").position;
    in.expect_word("shader", "after 'declare'");
    if (in.peek().kind != TokenKind::string) {
        declaration.result = parse_type(in);
        take_annotations(in, declaration.result_annotations);
    }
    declaration.name = in.expect_string("the shader's name").text;
    const std::string owner = "the declaration of \"" + shown(declaration.name) + "\"";
    in.expect_punctuation('(', "to open the parameters of " + owner);
    declaration.parameters = parse_parameters(in, ')', owner);

    for (;;) {
        const Token& next = in.peek();
        if (next.kind == TokenKind::annotation) {
            parse_annotation(in.take(), AnnotationPlace::requirements, declaration.requirements, in.file());
        } else if (in.take_word("version")) {
            declaration.version = parse_integer(in, "the shader's version");
        } else if (in.take_word("apply")) {
            do {
                if (in.peek().kind != TokenKind::word)
                    in.fail_expected("what the shader applies to (material, texture, light, ...)");
                declaration.apply.push_back(in.take().text);
            } while (in.take_punctuation(','));
        } else if (in.take_word("end")) {
            in.expect_word("declare", "to close " + owner);
            return declaration;
        } else if (next.kind == TokenKind::word) {
            skip_option(in);
        } else {
            in.fail_expected("'end declare' to close " + owner + " (begun at line " +
                             std::to_string(declaration.position.line) + "), or one of its options");
        }
    }
}

std::string type_name(const Type& type)
{
    std::string name;
    if (type.base == BaseType::structure) {
        name = "struct";
    } else {
        for (const TypeWord& word : kTypeWords) {
            if (word.type == type.base)
                name = word.word;
            else if (word.with_texture == type.base)
                name = std::string(word.word) + " texture";
        }
    }
    return type.array ? "array " + name : name;
}

} // namespace napsheen::mi
