#include "value_conversion.h"

#include <charconv>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace napsheen::mi {

namespace {

// What the file gives, for a message: "1 number", "a name", "an array".
std::string given(const Value& value)
{
    switch (value.kind) {
    case Value::Kind::numbers:
        return std::to_string(value.atoms.size()) + (value.atoms.size() == 1 ? " number" : " numbers");
    case Value::Kind::boolean:
        return "'" + shown(value.atoms.front().text) + "'";
    case Value::Kind::string:
        return "a name (\"" + shown(value.atoms.front().text) + "\")";
    case Value::Kind::connection:
        return "a connection";
    case Value::Kind::array:
        return "an array";
    default:
        return "a structure";
    }
}

[[noreturn]] void fail(const Value& value, const std::string& name, const std::string& type, const std::string& wants,
                       const std::string& file)
{
    throw SyntaxError(file, value.position,
                      "\"" + shown(name) + "\" is " + type + ": expected " + wants + ", found " + given(value));
}

const std::vector<Atom>& numbers(const Value& value, std::size_t least, std::size_t most, const std::string& name,
                                 const std::string& type, const std::string& wants, const std::string& file)
{
    if (value.kind != Value::Kind::numbers || value.atoms.size() < least || value.atoms.size() > most)
        fail(value, name, type, wants, file);
    return value.atoms;
}

// The parameters by name, the first of each name; the views are of the
// parameters' own names.
using ByName = std::unordered_map<std::string_view, const Parameter*>;

ByName by_name(const std::vector<Parameter>& parameters)
{
    ByName named;
    named.reserve(parameters.size());
    for (const Parameter& p : parameters)
        named.emplace(p.name, &p);
    return named;
}

template <class Number>
Number parse_number(const Atom& atom, const std::string& name, const char* range, const std::string& file)
{
    const char* begin = atom.text.data();
    const char* end = begin + atom.text.size();
    if (begin != end && *begin == '+')
        ++begin; // from_chars takes no plus sign
    Number number{};
    const auto [stop, error] = std::from_chars(begin, end, number);
    if (error == std::errc::result_out_of_range)
        throw SyntaxError(file, atom.position,
                          "\"" + shown(name) + "\": " + shown(atom.text) + " is out of range for " + range);
    if (error != std::errc() || stop != end)
        throw SyntaxError(file, atom.position, "\"" + shown(name) + "\": '" + shown(atom.text) + "' is not a number");
    return number;
}

float scalar_of(const Atom& atom, const std::string& name, const std::string& file)
{
    return parse_number<float>(atom, name, "a scalar (a 32-bit float)", file);
}

void check_numbers(const Value& value, std::size_t count, const std::string& name, const char* type, const char* wants,
                   const std::string& file)
{
    for (const Atom& atom : numbers(value, count, count, name, type, wants, file))
        scalar_of(atom, name, file);
}

// As much of a name as a message shows (and a byte more, so that it shows
// that it was cut): a member's name in a message, "pair.a", costs no more per
// element of an array however long the names are.
std::string message_part(const std::string& name) { return name.substr(0, kShownBytes + 1); }

// The checks of one value against its type, each structure type's members
// indexed by name once, however many values of that type there are.
class ValueCheck {
public:
    explicit ValueCheck(const std::string& file) : file_(file) {}

    // `element`: the value is one element of an array of the type.
    void check(const Type& type, bool element, const Value& value, const std::string& name);

private:
    void check_structure(const Type& type, const Value& value, const std::string& name);

    const std::string& file_;
    std::unordered_map<const std::vector<Parameter>*, ByName> members_;
};

void ValueCheck::check(const Type& type, bool element, const Value& value, const std::string& name)
{
    if (value.kind == Value::Kind::connection)
        return;
    if (type.array && !element) {
        if (value.kind != Value::Kind::array)
            fail(value, name, "an " + type_name(type), "[ value, ... ]", file_);
        for (const Value& v : value.elements)
            check(type, true, v, name);
        return;
    }
    switch (type.base) {
    case BaseType::boolean:
        to_boolean(value, name, file_);
        break;
    case BaseType::integer:
        to_integer(value, name, file_);
        break;
    case BaseType::scalar:
        to_scalar(value, name, file_);
        break;
    case BaseType::color:
        to_color(value, name, file_);
        break;
    case BaseType::vector:
        check_numbers(value, 3, name, "a vector", "3 numbers (x y z)", file_);
        break;
    case BaseType::transform:
        check_numbers(value, 16, name, "a transform", "16 numbers", file_);
        break;
    case BaseType::structure:
        check_structure(type, value, name);
        break;
    default: // the types given by name: strings, shaders, lights, textures, ...
        if (value.kind != Value::Kind::string) {
            Type single;
            single.base = type.base;
            fail(value, name, "a " + type_name(single), "a quoted name", file_);
        }
        break;
    }
}

void ValueCheck::check_structure(const Type& type, const Value& value, const std::string& name)
{
    if (value.kind != Value::Kind::structure)
        fail(value, name, "a struct", "{ \"member\" value, ... }", file_);
    auto [indexed, added] = members_.try_emplace(&type.members);
    if (added)
        indexed->second = by_name(type.members);
    const ByName& declared_members = indexed->second;
    std::unordered_set<std::string_view> given_members;
    for (const Assignment& member : value.members) {
        const auto declared = declared_members.find(member.name);
        if (declared == declared_members.end())
            throw SyntaxError(file_, member.position,
                              "\"" + shown(name) + "\" has no member \"" + shown(member.name) + "\"");
        if (!given_members.insert(member.name).second)
            throw SyntaxError(file_, member.position, "member \"" + shown(member.name) + "\" given twice");
        check(declared->second->type, false, member.value, message_part(name) + "." + message_part(member.name));
    }
}

} // namespace

float to_scalar(const Value& value, const std::string& name, const std::string& file)
{
    return scalar_of(numbers(value, 1, 1, name, "a scalar", "one number", file).front(), name, file);
}

int to_integer(const Value& value, const std::string& name, const std::string& file)
{
    const Atom& atom = numbers(value, 1, 1, name, "an integer", "one integer", file).front();
    if (atom.text.find_first_of(".eE") != std::string::npos)
        throw SyntaxError(file, atom.position,
                          "\"" + shown(name) + "\" is an integer: expected one integer, found " + shown(atom.text));
    return parse_number<int>(atom, name, "an integer (32 bits)", file);
}

Color to_color(const Value& value, const std::string& name, const std::string& file)
{
    const std::vector<Atom>& atoms = numbers(value, 3, 4, name, "a color", "3 or 4 numbers (r g b [a])", file);
    Color color;
    color.r = scalar_of(atoms[0], name, file);
    color.g = scalar_of(atoms[1], name, file);
    color.b = scalar_of(atoms[2], name, file);
    if (atoms.size() == 4)
        color.a = scalar_of(atoms[3], name, file);
    return color;
}

bool to_boolean(const Value& value, const std::string& name, const std::string& file)
{
    if (value.kind != Value::Kind::boolean)
        fail(value, name, "a boolean", "on, off, true or false", file);
    const std::string& word = value.atoms.front().text;
    return word == "on" || word == "true";
}

std::vector<std::string> to_names(const Value& value, const std::string& name, const std::string& file)
{
    if (value.kind != Value::Kind::array)
        fail(value, name, "an array of names", "[ \"name\", ... ]", file);
    std::vector<std::string> names;
    for (const Value& element : value.elements) {
        if (element.kind != Value::Kind::string)
            fail(element, name, "an array of names", "a quoted name", file);
        names.push_back(element.atoms.front().text);
    }
    return names;
}

void check_value(const Type& type, const Value& value, const std::string& name, const std::string& file)
{
    ValueCheck(file).check(type, false, value, name);
}

void check_instance(const Declaration& declaration, const ShaderInstance& instance, const std::string& file)
{
    const ByName declared = by_name(declaration.parameters);
    std::unordered_set<std::string_view> given;
    ValueCheck check(file);
    for (const Assignment& assignment : instance.parameters) {
        const auto parameter = declared.find(assignment.name);
        if (parameter == declared.end()) {
            std::string names;
            for (const Parameter& p : declaration.parameters) {
                names += (names.empty() ? "" : ", ") + shown(p.name);
                if (names.size() > kLongestProblem)
                    break; // the message is cut there
            }
            throw SyntaxError(file, assignment.position,
                              "\"" + shown(declaration.name) + "\" has no parameter \"" + shown(assignment.name) +
                                  "\" (its parameters: " + names + ")");
        }
        if (!given.insert(assignment.name).second)
            throw SyntaxError(file, assignment.position, "parameter \"" + shown(assignment.name) + "\" given twice");
        check.check(parameter->second->type, false, assignment.value, assignment.name);
    }
}

} // namespace napsheen::mi
