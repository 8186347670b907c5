// What the scene language says, as read: shader declarations with their
// annotations, gui blocks and shader instances. Values keep their text and
// place; value_conversion.h turns them into numbers of a parameter's type.
#ifndef NAPSHEEN_SCENE_LANGUAGE_SCENE_H
#define NAPSHEEN_SCENE_LANGUAGE_SCENE_H

#include <optional>
#include <string>
#include <vector>

#include "syntax_error.h"

namespace napsheen::mi {

// One number, string or word of a value, as written.
struct Atom {
    enum class Kind { number, string, word };
    Kind kind = Kind::number;
    std::string text;
    SourcePosition position;
};

struct Assignment;

// A parameter's value: numbers (a scalar, a colour's 3 or 4, a vector's 3),
// on/off/true/false, a string (a name), = "shader" (a connection),
// [ value, ... ] or { "member" value, ... }.
struct Value {
    enum class Kind { numbers, boolean, string, connection, array, structure };
    Kind kind = Kind::numbers;
    std::vector<Atom> atoms;          // numbers, boolean, string and connection
    std::vector<Value> elements;      // array
    std::vector<Assignment> members;  // structure
    SourcePosition position;
};

struct Assignment {
    std::string name;
    Value value;
    SourcePosition position; // of the name
};

// The #: annotations that 3D applications' node factories read: after a
// parameter (default, min, max, softmin, softmax, shortname, hidden), or in
// a declaration's requirements (nodeid). Each keyword at most once.
struct Annotations {
    std::vector<Atom> default_value, min, max; // 1 to 3 numbers each
    std::optional<Atom> softmin, softmax;
    std::optional<Atom> shortname;
    std::optional<Atom> hidden; // a boolean word
    std::optional<Atom> nodeid;
    std::optional<SourcePosition> position; // of the first #: line that said anything
};

struct Parameter;

enum class BaseType {
    boolean, integer, scalar, vector, color, transform, string, shader, light, texture, color_texture,
    scalar_texture, vector_texture, lightprofile, data, geometry, material, structure
};

struct Type {
    BaseType base = BaseType::color;
    bool array = false;
    std::vector<Parameter> members; // of a structure
};

struct Parameter {
    Type type;
    std::string name;
    std::optional<Value> default_value;
    Annotations annotations;
    SourcePosition position; // of the type
};

struct Declaration {
    Type result;                  // color when the declaration names none
    Annotations result_annotations;
    std::string name;
    std::vector<Parameter> parameters;
    std::optional<int> version;
    std::vector<std::string> apply; // material, texture, ...
    Annotations requirements;       // nodeid
    SourcePosition position;

    const Parameter* parameter(const std::string& parameter_name) const;
};

// gui "NAME" { control "NAME" "TYPE" ( "attribute" value..., ... ) ... }
struct GuiAttribute {
    std::string name;
    std::vector<Atom> values; // none for a flag such as "hidden"
    SourcePosition position;
};

struct GuiControl {
    std::string name, type;
    std::vector<GuiAttribute> attributes;
    SourcePosition position;

    const GuiAttribute* attribute(const std::string& attribute_name) const;
};

struct Gui {
    std::string name;
    std::vector<GuiControl> controls;
    SourcePosition position;
};

// shader "NAME" "SHADER" ( "parameter" value, ... )
struct ShaderInstance {
    std::string name, shader;
    std::vector<Assignment> parameters;
    SourcePosition position;
};

struct SceneFile {
    std::string file; // as named in messages
    std::vector<Declaration> declarations;
    std::vector<Gui> guis;
    std::vector<ShaderInstance> instances;
    SourcePosition end; // where the file ends

    const Declaration* declaration(const std::string& name) const;
    const Gui* gui(const std::string& name) const;
    const ShaderInstance* instance(const std::string& name) const;
    // The names of the instances of `shader`, in file order, for messages:
    // "a, b", or "none".
    std::string instance_names(const std::string& shader) const;
};

// "color", "array light", "struct".
std::string type_name(const Type& type);

} // namespace napsheen::mi

#endif
