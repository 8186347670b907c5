/*
 * Produces the text blocks written into an image file's metadata. material_text and swatches_text
 * write every float through exact, so the text reads back as the same float. command_line_text
 * quotes arguments for a POSIX shell. image_text gathers them as named pairs in a fixed order, and
 * adds the swatch block only for sweeps.
 */
#include "command_line/metadata.h"

#include <array>
#include <charconv>

#include "material/patterns.h"
#include "util/values.h"

namespace preview {

namespace {

// The shortest decimal text that reads back as the same float.
std::string exact(float value)
{
    std::array<char, 32> text{};
    // std::to_chars without a format gives the shortest text that round-trips: 0.1f gives "0.1".
    // 32 characters hold any float in that form.
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return std::string(text.data(), result.ptr);
}

std::string exact(const FieldValue& value)
{
    if (const miColor* c = std::get_if<miColor>(&value))
        return exact(c->r) + "," + exact(c->g) + "," + exact(c->b) + "," + exact(c->a);
    if (const miScalar* s = std::get_if<miScalar>(&value))
        return exact(*s);
    // A value that is neither a colour nor a scalar is read as an integer; std::get throws if the
    // variant holds anything else.
    return std::to_string(std::get<miInteger>(value));
}

} // namespace

std::string material_text(const MaterialSettings& material)
{
    std::string text;
    for (int field = 0; field < kFieldCount; ++field)
        if (is_parameter(field))
            text += std::string(kRecordFields[field].name) + " " + exact(get_field(material.values, field)) + "\n";
    // An absent list means every scene light. An empty list is written "none", so the two read
    // back differently.
    text += "lights " + (material.lights ? (material.lights->empty() ? "none" : joined(*material.lights, ','))
                                         : std::string("every scene light")) + "\n";
    for (const Connection& connection : material.connections)
        text += "connect " + std::string(kRecordFields[connection.field].name) + "=" +
                (connection.texture ? "image " + connection.texture->path
                                    : name_of(kPatternNames, connection.pattern) +
                                          (connection.second ? ":" + exact(*connection.second) : std::string())) +
                "\n";
    return text;
}

std::string swatches_text(const std::vector<Sweep>& sweeps)
{
    std::string text;
    // The first sweep runs along the columns and the second, if any, along the rows. With sweeps
    // of 3 and 2 there are six lines, from "1 1:" to "3 2:". sweeps must not be empty, because
    // at(0) throws.
    const int rows = sweeps.size() > 1 ? sweeps[1].count : 1;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < sweeps.at(0).count; ++column) {
            text += std::to_string(column + 1) + " " + std::to_string(row + 1) + ":";
            for (std::size_t s = 0; s < sweeps.size(); ++s)
                text += std::string(s == 0 ? " " : ", ") + kRecordFields[sweeps[s].field].name + " " +
                        exact(sweep_value(sweeps[s], s == 0 ? column : row));
            text += "\n";
        }
    return text;
}

std::string command_line_text(int argc, char** argv)
{
    const std::string plain = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_=+,.:/@%";
    std::string text;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string quoted = arg;
        // An argument made only of plain characters stays bare. Any other argument, and the empty
        // one, is single-quoted with each inner quote written as '\'', so it's becomes 'it'\''s'.
        if (arg.empty() || arg.find_first_not_of(plain) != std::string::npos) {
            quoted = "'";
            for (const char c : arg)
                quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
            quoted += "'";
        }
        text += (i == 0 ? "" : " ") + quoted;
    }
    return text;
}

ImageText image_text(const Options& options, int argc, char** argv)
{
    // The keys come in this order: Software, parameters, swatches when there are sweeps, then the
    // command.
    ImageText text = {{"Software", "napsheen-preview"}, {"napSheen.parameters", material_text(options.material)}};
    if (!options.sweeps.empty())
        text.emplace_back("napSheen.swatches", swatches_text(options.sweeps));
    text.emplace_back("napSheen.command", command_line_text(argc, argv));
    return text;
}

} // namespace preview
