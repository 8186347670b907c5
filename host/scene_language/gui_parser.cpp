#include "parsers.h"

namespace napsheen::mi {

namespace {

// "attribute" followed by its values, up to the next ',' or ')'.
GuiAttribute parse_attribute(TokenStream& in)
{
    GuiAttribute attribute;
    attribute.position = in.peek().position;
    attribute.name = in.expect_string("an attribute's name").text;
    for (;;) {
        const Token& token = in.peek();
        if (token.kind == TokenKind::number)
            attribute.values.push_back({Atom::Kind::number, token.text, token.position});
        else if (token.kind == TokenKind::string)
            attribute.values.push_back({Atom::Kind::string, token.text, token.position});
        else if (token.kind == TokenKind::word)
            attribute.values.push_back({Atom::Kind::word, token.text, token.position});
        else
            return attribute;
        in.take();
    }
}

GuiControl parse_control(TokenStream& in)
{
    GuiControl control;
    control.position = in.expect_word("control", "or '}' to close the gui").position;
    control.name = in.expect_string("the control's name").text;
    control.type = in.expect_string("the control's type").text;
    if (in.take_punctuation('(')) {
        while (!in.take_punctuation(')')) {
            control.attributes.push_back(parse_attribute(in));
            if (!in.take_punctuation(',') && !in.at_punctuation(')'))
                in.fail_expected("',' or ')' after attribute \"" + shown(control.attributes.back().name) + "\"");
        }
    }
    return control;
}

} // namespace

Gui parse_gui(TokenStream& in)
{
    Gui gui;
    gui.position = in.expect_word("gui", "").position;
    gui.name = in.expect_string("the gui's name").text;
    in.expect_punctuation('{', "to open the gui's controls");
    while (!in.take_punctuation('}'))
        gui.controls.push_back(parse_control(in));
    return gui;
}

const GuiAttribute* GuiControl::attribute(const std::string& attribute_name) const
{
    for (const GuiAttribute& a : attributes)
        if (a.name == attribute_name)
            return &a;
    return nullptr;
}

} // namespace napsheen::mi
