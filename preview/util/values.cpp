/*
 * Turns flag text into floats, ints, colours, image sizes and name lists, and refuses bad text
 * with a Failure whose message starts with the flag. Every number goes through parse_whole, which
 * runs std::from_chars over the whole text after an optional leading plus and sorts the outcome
 * into ok, malformed or out of range. Each public parser maps those three outcomes to its own
 * message. Colours are split at commas and each channel is parsed the same way, so a bad channel's
 * message names both the whole text and that channel.
 */
#include "util/values.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "util/failure.h"

namespace preview {

// Starts with one empty piece, so n separators always give n + 1 pieces: "" gives [""], and "a,"
// gives ["a", ""].
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> pieces(1);
    for (char c : text) {
        if (c == separator)
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    return pieces;
}

// No separator goes before the first piece, so joined(split(t, c), c) gives t back for any t.
std::string joined(const std::vector<std::string>& pieces, char separator)
{
    std::string text;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            text += separator;
        text += pieces[i];
    }
    return text;
}

namespace {

Failure malformed(const std::string& flag, const std::string& text, const char* expected)
{
    return Failure(flag + ": '" + text + "' is not " + expected);
}

enum class Parsed { ok, malformed, out_of_range };

// Malformed when nothing is left after the plus, or when from_chars stops before the end: "0.5x"
// stops at the x. Out of range is reported only for text that is well formed throughout. For
// floats, from_chars also takes "inf" and "nan", so callers check finiteness themselves.
template <class Number>
Parsed parse_whole(const std::string& text, Number& value)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+')
        ++begin; // from_chars takes no plus sign
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (stop != end || begin == end)
        return Parsed::malformed;
    return error == std::errc() ? Parsed::ok : Parsed::out_of_range;
}

// Why a well-formed number does not fit a 32-bit float: its size or its smallness.
std::string float_range_problem(const std::string& number)
{
    // The text is read again as a double to pick the side: 1e40 and -1e40 are at least 1 in size
    // and so too large, while 1e-50 is too close to 0.
    const bool large = std::fabs(std::strtod(number.c_str(), nullptr)) >= 1.0;
    return number + (large ? " is too large for a 32-bit float (largest 3.4e38)"
                           : " is too close to 0 for a 32-bit float (smallest 1.4e-45; use 0)");
}

std::string integer_range_problem(const std::string& number)
{
    return number + " is out of range for a 32-bit integer (-2147483648 to 2147483647)";
}

// A problem with one channel of a colour: "--flag: 'text': problem".
Failure channel_failure(const std::string& flag, const std::string& text, const std::string& problem)
{
    return Failure(flag + ": '" + text + "': " + problem);
}

const char* const kColourForms = "a colour (R,G,B or R,G,B,A or one grey value)";

// The channels of a colour, each a finite number; `forms` names what was expected.
std::vector<float> parse_channels(const std::string& text, const std::string& flag, const char* forms)
{
    std::vector<float> channels;
    for (const std::string& part : split(text, ',')) {
        float channel = 0.0f;
        // A channel out of range gets a message naming that channel. A malformed channel is
        // reported against the whole text with the expected forms.
        switch (parse_whole(part, channel)) {
        case Parsed::out_of_range:
            throw channel_failure(flag, text, float_range_problem(part));
        case Parsed::malformed:
            throw malformed(flag, text, forms);
        case Parsed::ok:
            break;
        }
        // This catches "inf" and "nan", which parse_whole accepts: "1,inf,1" is refused naming
        // "inf".
        if (!std::isfinite(channel))
            throw channel_failure(flag, text, part + " is not a finite number");
        channels.push_back(channel);
    }
    return channels;
}

} // namespace

float parse_number(const std::string& text, const std::string& flag)
{
    float value = 0.0f;
    const Parsed parsed = parse_whole(text, value);
    // The range check comes first, so 1e40 is called too large rather than not a number.
    // Infinities and NaN then fall to the malformed message.
    if (parsed == Parsed::out_of_range)
        throw Failure(flag + ": " + float_range_problem(text));
    if (parsed != Parsed::ok || !std::isfinite(value))
        throw malformed(flag, text, "a finite number");
    return value;
}

int parse_integer(const std::string& text, const std::string& flag)
{
    int value = 0;
    const Parsed parsed = parse_whole(text, value);
    if (parsed == Parsed::out_of_range)
        throw Failure(flag + ": " + integer_range_problem(text));
    if (parsed != Parsed::ok)
        throw malformed(flag, text, "an integer");
    return value;
}

int parse_positive(const std::string& text, const std::string& flag)
{
    // The only cap is the largest int.
    return parse_count(text, flag, std::numeric_limits<int>::max());
}

int parse_count(const std::string& text, const std::string& flag, int most)
{
    int value = 0;
    const Parsed parsed = parse_whole(text, value);
    if (parsed == Parsed::malformed)
        throw malformed(flag, text, "an integer");
    // An out-of-range result does not say which way it failed, so a minus sign in the text
    // decides: "-99999999999" is too small and "99999999999" too large. Without a minus sign, only
    // an in-range value below 1 (that is, 0) is too small.
    const bool negative = text.find('-') != std::string::npos;
    if (negative ? parsed == Parsed::out_of_range || value < 1 : parsed == Parsed::ok && value < 1)
        throw Failure(flag + ": " + text + " is too small; it must be 1 or more");
    // With most = 64, "65" is refused here and "64" is taken.
    if (parsed == Parsed::out_of_range || value > most)
        throw Failure(flag + ": " + text + " is too large; at most " + std::to_string(most));
    return value;
}

miColor parse_color(const std::string& text, const std::string& flag)
{
    const std::vector<float> c = parse_channels(text, flag, kColourForms);
    // One value is a grey with an alpha of 1. Two channels, or five or more, fall through to the
    // malformed message.
    if (c.size() == 1)
        return {c[0], c[0], c[0], 1.0f};
    if (c.size() == 3 || c.size() == 4)
        return {c[0], c[1], c[2], c.size() == 4 ? c[3] : 1.0f};
    throw malformed(flag, text, kColourForms);
}

miColor parse_rgb(const std::string& text, const std::string& flag)
{
    const char* const forms = "a colour (R,G,B or one grey value)";
    const std::vector<float> c = parse_channels(text, flag, forms);
    if (c.size() == 1)
        return {c[0], c[0], c[0], 1.0f};
    if (c.size() == 3)
        return {c[0], c[1], c[2], 1.0f};
    // Four values get their own message rather than the generic one, because they would be a valid
    // colour anywhere else.
    if (c.size() == 4)
        throw Failure(flag + ": '" + text + "' has four values; a light's colour is R,G,B (lights have no alpha)");
    throw malformed(flag, text, forms);
}

namespace {

Failure size_out_of_range(const std::string& flag, const std::string& text, bool large)
{
    return Failure(flag + ": " + text + " is too " + (large ? "large" : "small") + "; width and height are 1 to " +
                   std::to_string(kLargestSide));
}

} // namespace

ImageSize parse_size(const std::string& text, const std::string& flag)
{
    const std::size_t cross = text.find('x');
    const std::string width_text = text.substr(0, cross);
    // With no 'x', both sides are the same text, so "12" gives 12x12. Only the first 'x' splits
    // the text: "12x" leaves an empty height, and "8x8x8" leaves "8x8", both malformed.
    const std::string height_text = cross == std::string::npos ? width_text : text.substr(cross + 1);
    int width = 0, height = 0;
    // Both parts are parsed before any check, so a malformed part anywhere is reported ahead of
    // any range problem.
    const Parsed parsed[] = {parse_whole(width_text, width), parse_whole(height_text, height)};
    const std::string* parts[] = {&width_text, &height_text};
    for (const Parsed p : parsed)
        if (p == Parsed::malformed)
            throw malformed(flag, text, "a size (N or WxH)");
    for (std::size_t i = 0; i < 2; ++i) // digits beyond an int's range: far too large, or far too small when negative
        if (parsed[i] == Parsed::out_of_range)
            throw size_out_of_range(flag, text, parts[i]->find('-') == std::string::npos);
    // Zero and negative values within an int's range land here.
    if (width < 1 || height < 1)
        throw Failure(flag + ": " + text + " is too small; width and height must be 1 or more");
    if (width > kLargestSide || height > kLargestSide)
        throw Failure(flag + ": " + text + " is too large; width and height are at most " +
                      std::to_string(kLargestSide));
    return {width, height};
}

std::vector<std::string> parse_names(const std::string& text, const std::string& flag)
{
    if (text.empty() || text == "none")
        return {};
    std::vector<std::string> names = split(text, ',');
    // Any empty name refuses the whole list, as in "key,,rim" or a trailing comma; repeated names
    // are kept.
    for (const std::string& name : names)
        if (name.empty())
            throw malformed(flag, text, "a comma-separated list of light names");
    return names;
}

} // namespace preview
