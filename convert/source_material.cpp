/*
 * Reads the napSheen shader instances of a scene file and turns each into a SourceInstance that
 * the converter's model can take. read_declaration finds napSheen's declaration and accepts only
 * version 2. read_instances parses the scene and picks instances through chosen_instances, then
 * read_instance reads each one's fields through an InstanceReader. The reader falls back to the
 * declaration's default for a missing or connected field, checks hard limits and negative
 * channels, and records each field's text in the order it is read. What the targets cannot carry
 * (alpha, light_mode, lights, connections) becomes a flag, while every refusal is an InputError
 * that starts with FILE:LINE:COLUMN.
 */
#include "source_material.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "scene_language/scene_file.h"
#include "scene_language/value_conversion.h"
#include "scene_language/value_text.h"

namespace napsheen::convert {

namespace {

// The shader name that every lookup, check and message in this file compares against.
const char* const kShader = "napSheen";

std::string position_text(const std::string& file, mi::SourcePosition at)
{
    return file + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": ";
}

// A hard limit of the declaration's #: annotations (min, max), if it has one.
std::optional<double> limit(const std::vector<mi::Atom>& atoms)
{
    // With no atom there is no limit on that side.
    if (atoms.empty())
        return std::nullopt;
    const std::string& text = atoms.front().text;
    double value = 0.0;
    // from_chars does not accept a leading '+', so it is skipped first: "+2" reads as 2.
    const char* begin = text.data() + (!text.empty() && text.front() == '+' ? 1 : 0);
    const auto [stop, error] = std::from_chars(begin, text.data() + text.size(), value);
    // A text that does not parse as a number all the way to its end (such as "2x", which stops at
    // 'x') counts as no limit, not as an error.
    if (error != std::errc() || stop != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string color_text(const mi::Color& c, bool with_alpha)
{
    // The alpha is appended only when asked for and not 1: {1,1,1,0.5} with alpha gives "1 1 1
    // 0.5", and {1,1,1,1} gives "1 1 1".
    std::string text = mi::scalar_text(c.r) + " " + mi::scalar_text(c.g) + " " + mi::scalar_text(c.b);
    return with_alpha && c.a != 1.0f ? text + " " + mi::scalar_text(c.a) : text;
}

std::vector<const mi::ShaderInstance*> chosen_instances(const mi::SceneFile& scene,
                                                        const std::vector<std::string>& names)
{
    std::vector<const mi::ShaderInstance*> chosen;
    // With no names, every napSheen instance is taken in file order. An empty result is refused at
    // the file's end position.
    if (names.empty()) {
        for (const mi::ShaderInstance& instance : scene.instances)
            if (instance.shader == kShader)
                chosen.push_back(&instance);
        if (chosen.empty())
            throw InputError(position_text(scene.file, scene.end) + "no " + kShader + " instance in the file");
        return chosen;
    }
    for (const std::string& name : names) {
        const mi::ShaderInstance* instance = scene.instance(name);
        // The message lists the file's napSheen instances so the user can see the valid names.
        if (instance == nullptr)
            throw InputError(position_text(scene.file, scene.end) + "no shader instance \"" + name +
                             "\" in the file (its " + kShader + " instances: " + scene.instance_names(kShader) + ")");
        if (instance->shader != kShader)
            throw InputError(position_text(scene.file, instance->position) + "instance \"" + name +
                             "\" is of shader \"" + instance->shader + "\", not " + kShader);
        // A name given twice yields its instance once, at the place of its first mention.
        if (std::find(chosen.begin(), chosen.end(), instance) == chosen.end())
            chosen.push_back(instance);
    }
    return chosen;
}

// Reads one instance field by field: the value set, or the default.
class InstanceReader {
public:
    InstanceReader(const mi::Declaration& declaration, const mi::ShaderInstance& instance, const std::string& file)
        : declaration_(declaration), instance_(instance), file_(file)
    {
    }

    // The value the converter takes for `name`: the instance's, or the
    // declaration's default when it leaves the field out or connects it.
    const mi::Value& value(const std::string& name, SourceInstance& into)
    {
        // The fallback needs a default, so a parameter that is undeclared or has no default is
        // refused before the instance is looked at.
        const mi::Parameter* parameter = declaration_.parameter(name);
        if (parameter == nullptr || !parameter->default_value)
            throw InputError(position_text(file_, declaration_.position) + "the declaration of " + kShader +
                             " has no parameter \"" + name + "\" with a default");
        // Every assignment of that name is scanned. The first one that is not a connection wins,
        // and each connection met before it adds a "connected" flag. With only connections, the
        // declaration's default is returned.
        for (const mi::Assignment& assignment : instance_.parameters) {
            if (assignment.name != name)
                continue;
            if (assignment.value.kind != mi::Value::Kind::connection) {
                // This is state for the record call that follows, so value must run before record
                // for the same field.
                set_by_instance_ = true;
                return assignment.value;
            }
            into.flags.push_back({"connected", "\"" + name + "\" is connected to shader \"" +
                                                   assignment.value.atoms.front().text +
                                                   "\", which is not converted: the declaration's default was used"});
        }
        set_by_instance_ = false;
        return *parameter->default_value;
    }

    bool set_by_instance() const { return set_by_instance_; }

    // A scalar within the declaration's hard limits.
    double scalar(const std::string& name, SourceInstance& into)
    {
        const mi::Value& v = value(name, into);
        // The value is rounded to float first, so the limit check, the recorded text and the
        // returned double all see the same number.
        const float number = mi::to_scalar(v, name, file_);
        check_limits(name, static_cast<double>(number), v);
        record(into, name, mi::scalar_text(number));
        return static_cast<double>(number);
    }

    int integer(const std::string& name, SourceInstance& into)
    {
        const mi::Value& v = value(name, into);
        // The int is widened to double for check_limits.
        const int number = mi::to_integer(v, name, file_);
        check_limits(name, number, v);
        record(into, name, std::to_string(number));
        return number;
    }

    // A colour without a negative channel.
    mi::Color color(const std::string& name, SourceInstance& into, bool with_alpha)
    {
        const mi::Value& v = value(name, into);
        const mi::Color c = mi::to_color(v, name, file_);
        // Only r, g and b are checked; alpha may be negative.
        if (c.r < 0.0f || c.g < 0.0f || c.b < 0.0f)
            throw InputError(position_text(file_, v.position) + "\"" + name + "\" has a negative channel (" +
                             color_text(c, false) + "): glTF and MaterialX have no negative colours");
        record(into, name, color_text(c, with_alpha));
        return c;
    }

private:
    void check_limits(const std::string& name, double number, const mi::Value& v) const
    {
        // parameter(name) is non-null here, because value() has already thrown for a missing
        // parameter, and check_limits is only called after it.
        const mi::Annotations& limits = declaration_.parameter(name)->annotations;
        const std::optional<double> low = limit(limits.min), high = limit(limits.max);
        // The message quotes the value's own text and the limit's text as written: "-0.001, below
        // napSheen's minimum 0".
        if (low && number < *low)
            throw InputError(position_text(file_, v.position) + "\"" + name + "\" is " + v.atoms.front().text +
                             ", below " + kShader + "'s minimum " + limits.min.front().text);
        if (high && number > *high)
            throw InputError(position_text(file_, v.position) + "\"" + name + "\" is " + v.atoms.front().text +
                             ", above " + kShader + "'s maximum " + limits.max.front().text);
    }

    void record(SourceInstance& into, const std::string& name, const std::string& text) const
    {
        // Fields are appended in the order read_instance reads them, which is the order the report
        // shows.
        into.fields.emplace_back(name, set_by_instance_ ? text : text + " (default)");
    }

    // These are references: the reader must not outlive the declaration, the instance or the file
    // string.
    const mi::Declaration& declaration_;
    const mi::ShaderInstance& instance_;
    const std::string& file_;
    bool set_by_instance_ = false;
};

// Alpha is dropped; only the three channels are carried.
Color3 color3(const mi::Color& c) { return {static_cast<double>(c.r), static_cast<double>(c.g), static_cast<double>(c.b)}; }

SourceInstance read_instance(const mi::Declaration& declaration, const mi::ShaderInstance& instance,
                             const std::string& file)
{
    // The scene-language check of the instance against the declaration runs before any field is
    // read.
    mi::check_instance(declaration, instance, file);
    SourceInstance source;
    source.name = instance.name;
    source.file = file;
    source.line = instance.position.line;
    source.column = instance.position.column;
    InstanceReader reader(declaration, instance, file);

    // Only ambient_scale is read with its alpha, because that alpha becomes the result's alpha.
    const mi::Color ambient_scale = reader.color("ambient_scale", source, true);
    const mi::Color ambient_color = reader.color("ambient_color", source, false);
    NapSheenMaterial& m = source.material;
    // The model takes a single ambient colour: the product of the scale and the colour.
    m.ambient = color3(ambient_scale) * color3(ambient_color);
    m.diffuse_color = color3(reader.color("diffuse_color", source, false));
    m.retro_weight = reader.scalar("retro_weight", source);
    m.horizon_exponent = reader.scalar("horizon_exponent", source);
    m.sheen_color = color3(reader.color("sheen_color", source, false));
    m.retro_spread = reader.scalar("retro_spread", source);
    const int light_mode = reader.integer("light_mode", source);

    // The default alpha of 1 gives 2, which matches SourceInstance's default. Only an alpha other
    // than 1 is flagged: 0.5 gives 1.5.
    source.alpha = ambient_scale.a + 1.0f;
    if (ambient_scale.a != 1.0f)
        source.flags.push_back({"alpha", "the result's alpha (ambient_scale's alpha + 1 = " +
                                             mi::scalar_text(source.alpha) +
                                             ") has no equivalent: the targets are opaque"});
    // Only light_mode 0 goes unflagged.
    if (light_mode != 0)
        source.flags.push_back({"light_mode", "light_mode " + std::to_string(light_mode) +
                                                  " is dropped: a target is lit by every light of its scene"});
    // lights is not read through InstanceReader, so no default is used: it is recorded only when
    // the instance sets it, and each such assignment adds a flag.
    for (const mi::Assignment& assignment : instance.parameters) {
        if (assignment.name != "lights")
            continue;
        if (assignment.value.kind == mi::Value::Kind::connection) {
            source.flags.push_back({"lights", "the light list, connected to shader \"" +
                                                  assignment.value.atoms.front().text +
                                                  "\", is dropped: a target is lit by every light of its scene"});
            continue;
        }
        const std::vector<std::string> names = mi::to_names(assignment.value, "lights", file);
        // This is recorded without " (default)", since only a set value reaches here.
        source.fields.emplace_back("lights", mi::names_text(names));
        source.flags.push_back({"lights", "the light list " + mi::names_text(names) +
                                              " is dropped: a target is lit by every light of its scene"});
    }
    return source;
}

} // namespace

NapSheenDeclaration read_declaration(const std::string& path)
{
    NapSheenDeclaration declared{mi::read_scene_file(path)};
    // The first declaration named napSheen is used, and its index is kept so that declaration()
    // returns it later.
    for (std::size_t i = 0; i < declared.file.declarations.size(); ++i)
        if (declared.file.declarations[i].name == kShader) {
            declared.index = i;
            const std::optional<int> version = declared.declaration().version;
            // The version is optional: a missing version, or any number other than 2, is refused.
            if (version != 2)
                throw InputError(position_text(path, declared.declaration().position) + kShader + " version " +
                                 (version ? std::to_string(*version) : std::string("(none)")) +
                                 " is declared; the converter knows version 2");
            return declared;
        }
    // With no napSheen declaration at all, the error points at the file's end.
    throw InputError(position_text(path, declared.file.end) + "no declaration of " + kShader + " in the file");
}

std::vector<SourceInstance> read_instances(const std::string& scene_path, const NapSheenDeclaration& declaration,
                                           const std::vector<std::string>& names)
{
    // The scene is parsed separately from the declaration's file, and its instances are checked
    // against the declaration passed in.
    const mi::SceneFile scene = mi::read_scene_file(scene_path);
    std::vector<SourceInstance> sources;
    for (const mi::ShaderInstance* instance : chosen_instances(scene, names))
        sources.push_back(read_instance(declaration.declaration(), *instance, scene.file));
    return sources;
}

} // namespace napsheen::convert
