// A shader's declaration as documents and editors present it: each
// parameter's label, description, default and ranges, from the declaration,
// its #: annotations, its gui block and the comment written above it. The
// one description of each parameter is that comment: the package's README,
// the repository's README and the preview's help are filled from it.
#ifndef NAPSHEEN_HOST_DECLARATION_DOCUMENTED_SHADER_H
#define NAPSHEEN_HOST_DECLARATION_DOCUMENTED_SHADER_H

#include <string>
#include <vector>

#include "scene_language/scene.h"

namespace napsheen::mi {

struct DocumentedParameter {
    const Parameter* parameter = nullptr; // in the declaration
    const GuiControl* control = nullptr;  // its control in the shader's gui block, when there is one
    std::string label;                    // the control's uiName, else the parameter's name
    std::string description;              // the comment above the parameter, as one paragraph
};

// A scene file read for the declaration of one shader. Holds pointers into
// its own scene: moved, never copied.
struct DocumentedShader {
    SceneFile scene;
    const Declaration* declaration = nullptr;
    std::vector<DocumentedParameter> parameters; // in the declaration's order

    DocumentedShader() = default;
    ~DocumentedShader() = default;
    DocumentedShader(DocumentedShader&&) = default;
    DocumentedShader& operator=(DocumentedShader&&) = default;
    DocumentedShader(const DocumentedShader&) = delete;
    DocumentedShader& operator=(const DocumentedShader&) = delete;

    const DocumentedParameter* parameter(const std::string& name) const;
};

// SyntaxError naming the file when it is malformed or declares no `shader`;
// std::runtime_error when it cannot be read. The gui block is the one named
// "gui_SHADER", when the file has one.
DocumentedShader read_documented_shader(const std::string& path, const std::string& shader);

// The file's lines, for comments. std::runtime_error naming the path when it
// cannot be read.
std::vector<std::string> read_lines(const std::string& path);

// The comment written on the lines right above `line` (counted from 1):
// its "#" lines, not the "#:" annotations, up to the first other line,
// joined into one paragraph. Empty when there is none.
std::string comment_above(const std::vector<std::string>& lines, int line);

// A description's first sentence, and what follows it.
std::string summary(const std::string& description);
std::string details(const std::string& description);

// The range an editor offers, with the limits a value cannot leave:
// "0.05 to 1, at least 0"; a choice's items: "0: As listed, 1: Inclusive".
// Empty when the declaration gives none.
std::string range_text(const DocumentedParameter& parameter);

// The parameters as a Markdown table (label, name, type, default, range and
// the description's first sentence), and below it, when asked for, the rest
// of each description.
enum class Details { below, left_out };
std::string parameter_table(const DocumentedShader& shader, Details shown = Details::below);

} // namespace napsheen::mi

#endif
