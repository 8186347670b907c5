#include "documented_shader.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "scene_language/scene_file.h"

namespace napsheen::mi {

namespace {

std::string trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string joined(const std::vector<Atom>& atoms, const char* separator)
{
    std::string text;
    for (const Atom& atom : atoms)
        text += (text.empty() ? "" : separator) + atom.text;
    return text;
}

// Where the first sentence ends: after a full stop followed by a space, or at the end.
std::size_t first_sentence_end(const std::string& description)
{
    const std::size_t stop = description.find(". ");
    return stop == std::string::npos ? description.size() : stop + 1;
}

} // namespace

const DocumentedParameter* DocumentedShader::parameter(const std::string& name) const
{
    for (const DocumentedParameter& p : parameters)
        if (p.parameter->name == name)
            return &p;
    return nullptr;
}

std::vector<std::string> read_lines(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string comment_above(const std::vector<std::string>& lines, int line)
{
    std::vector<std::string> comment;
    for (int at = line - 2; at >= 0 && at < static_cast<int>(lines.size()); --at) {
        const std::string text = trimmed(lines[static_cast<std::size_t>(at)]);
        if (text.empty() || text[0] != '#' || text.rfind("#:", 0) == 0)
            break;
        comment.insert(comment.begin(), trimmed(text.substr(1)));
    }
    std::string paragraph;
    for (const std::string& words : comment)
        if (!words.empty())
            paragraph += (paragraph.empty() ? "" : " ") + words;
    return paragraph;
}

DocumentedShader read_documented_shader(const std::string& path, const std::string& shader)
{
    const std::vector<std::string> lines = read_lines(path);
    std::string text;
    for (const std::string& line : lines)
        text += line + '\n';
    DocumentedShader documented;
    documented.scene = parse_scene(text, path);
    documented.declaration = documented.scene.declaration(shader);
    if (documented.declaration == nullptr)
        throw SyntaxError(path, documented.scene.end, "no declaration of " + shader + " in the file");
    const Gui* gui = documented.scene.gui("gui_" + shader);
    for (const Parameter& parameter : documented.declaration->parameters) {
        DocumentedParameter p;
        p.parameter = &parameter;
        if (gui != nullptr)
            for (const GuiControl& control : gui->controls)
                if (control.name == parameter.name)
                    p.control = &control;
        const GuiAttribute* label = p.control != nullptr ? p.control->attribute("uiName") : nullptr;
        p.label = label != nullptr && !label->values.empty() ? label->values.front().text : parameter.name;
        p.description = comment_above(lines, parameter.position.line);
        documented.parameters.push_back(p);
    }
    return documented;
}

std::string summary(const std::string& description)
{
    return description.substr(0, first_sentence_end(description));
}

std::string details(const std::string& description)
{
    return trimmed(description.substr(first_sentence_end(description)));
}

std::string range_text(const DocumentedParameter& parameter)
{
    const GuiAttribute* items = parameter.control != nullptr ? parameter.control->attribute("items") : nullptr;
    const GuiAttribute* range = parameter.control != nullptr ? parameter.control->attribute("range") : nullptr;
    if (items != nullptr) {
        const int first = range != nullptr && !range->values.empty() ? std::stoi(range->values[0].text) : 0;
        std::string text;
        for (std::size_t i = 0; i < items->values.size(); ++i)
            text += (i == 0 ? "" : ", ") + std::to_string(first + static_cast<int>(i)) + ": " + items->values[i].text;
        return text;
    }
    if (range == nullptr || range->values.size() != 2)
        return "";
    std::string text = range->values[0].text + " to " + range->values[1].text;
    const Annotations& a = parameter.parameter->annotations;
    if (!a.min.empty())
        text += ", at least " + a.min.front().text;
    if (!a.max.empty())
        text += ", at most " + a.max.front().text;
    return text;
}

std::string parameter_table(const DocumentedShader& shader, Details shown)
{
    std::ostringstream out;
    out << "| Label | Parameter | Type | Default | Range | What it does |\n"
        << "|---|---|---|---|---|---|\n";
    for (const DocumentedParameter& p : shader.parameters) {
        const Parameter& parameter = *p.parameter;
        const std::string value = parameter.default_value ? joined(parameter.default_value->atoms, " ") : "none";
        out << "| " << p.label << " | `" << parameter.name << "` | " << type_name(parameter.type) << " | " << value
            << " | " << range_text(p) << " | " << summary(p.description) << " |\n";
    }
    if (shown == Details::left_out)
        return out.str();
    out << '\n';
    for (const DocumentedParameter& p : shader.parameters)
        if (!details(p.description).empty())
            out << "- `" << p.parameter->name << "`: " << details(p.description) << '\n';
    return out.str();
}

} // namespace napsheen::mi
