#include "scene_file.h"

#include "parsers.h"

namespace napsheen::mi {

namespace {

// Blocks of a full scene that end with "end KEYWORD"; their insides are
// passed over.
constexpr const char* kPassedBlocks[] = {"options",  "camera",       "object", "instance", "instgroup",
                                         "material", "light",        "registry", "lightprofile"};

// Statements of quoted names only, and how many each takes.
struct PassedStatement {
    const char* keyword;
    int names;
};
constexpr PassedStatement kPassedStatements[] = {{"$include", 1}, {"link", 1}, {"render", 3}};

const char* const kStatementExpected =
    "a statement: declare, gui, shader, $include, link, render, verbose, or a block such as options ... end options";

// The keyword must not be a token's text: this passes over the tokens.
void pass_block(TokenStream& in, const std::string& keyword)
{
    const SourcePosition start = in.peek().position;
    in.pass();
    while (!in.at_end()) {
        const bool closing = in.at_word("end") && in.peek(1).kind == TokenKind::word && in.peek(1).text == keyword;
        in.pass();
        if (closing) {
            in.pass();
            return;
        }
    }
    in.fail(start, "'" + keyword + "' block not closed: expected 'end " + keyword + "' before the end of the file");
}

bool passed_block(const Token& token)
{
    for (const char* keyword : kPassedBlocks)
        if (token.kind == TokenKind::word && token.text == keyword)
            return true;
    return false;
}

const PassedStatement* passed_statement(const Token& token)
{
    for (const PassedStatement& statement : kPassedStatements)
        if (token.kind == TokenKind::word && token.text == statement.keyword)
            return &statement;
    return nullptr;
}

template <class Item>
const Item* named(const std::vector<Item>& items, const std::string& name)
{
    for (const Item& item : items)
        if (item.name == name)
            return &item;
    return nullptr;
}

} // namespace

SceneFile parse_scene(std::string_view text, const std::string& file)
{
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());
    // Lines and columns are ints; a text within the bound keeps them so.
    if (text.size() > kLargestSceneFile)
        throw SyntaxError(file, {}, "the file is " + scene_file_too_large(text.size()));
    TokenStream in(text, file);
    SceneFile scene;
    scene.file = file;
    while (!in.at_end()) {
        const Token& next = in.peek();
        if (in.at_word("declare") && in.peek(1).kind == TokenKind::word && in.peek(1).text == "phenomenon") {
            pass_block(in, "declare");
        } else if (in.at_word("declare")) {
            scene.declarations.push_back(parse_declaration(in));
        } else if (in.at_word("gui")) {
            scene.guis.push_back(parse_gui(in));
        } else if (in.at_word("shader")) {
            scene.instances.push_back(parse_instance(in));
        } else if (const PassedStatement* statement = passed_statement(next)) {
            in.take();
            for (int i = 0; i < statement->names; ++i)
                in.expect_string(std::string(statement->names == 1 ? "a file name" : "a name") + " after '" +
                                 statement->keyword + "'");
        } else if (in.take_word("verbose")) {
            if (in.peek().kind != TokenKind::word && in.peek().kind != TokenKind::number)
                in.fail_expected("on, off or a level after 'verbose'");
            in.take();
        } else if (passed_block(next)) {
            const std::string keyword = next.text;
            pass_block(in, keyword);
        } else if (next.kind == TokenKind::annotation) {
            in.fail(next.position, "an annotation (#:) belongs after a parameter or in a declaration's requirements");
        } else {
            in.fail_expected(kStatementExpected);
        }
    }
    scene.end = in.peek().position;
    return scene;
}

const Parameter* Declaration::parameter(const std::string& parameter_name) const
{
    return named(parameters, parameter_name);
}

const Declaration* SceneFile::declaration(const std::string& name) const { return named(declarations, name); }
const Gui* SceneFile::gui(const std::string& name) const { return named(guis, name); }
const ShaderInstance* SceneFile::instance(const std::string& name) const { return named(instances, name); }

std::string SceneFile::instance_names(const std::string& shader) const
{
    std::string names;
    for (const ShaderInstance& each : instances)
        if (each.shader == shader)
            names += (names.empty() ? "" : ", ") + each.name;
    return names.empty() ? "none" : names;
}

} // namespace napsheen::mi
