/*
 * Turns doubles and colours into the text every output file uses. Shortest round-trip decimals
 * come from std::to_chars, fixed-point text serves the report's columns, and colour triples are
 * joined from the shortest decimals.
 */
#include "number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace napsheen::convert {

std::string decimal(double value)
{
    if (value == 0.0)
        return "0"; // and not "-0"
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return {buffer.data(), result.ptr};
}

double float_decimal(double value)
{
    std::array<char, 32> buffer{};
    // Printing the value as a float gives the float's shortest decimal, for example 0.002. Reading
    // that text back as a double keeps the short decimal rather than the float's exact binary
    // value.
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<float>(value));
    double result = 0.0;
    std::from_chars(buffer.data(), written.ptr, result);
    return result;
}

std::string fixed(double value, int digits)
{
    // Non-finite values are named here before std::to_chars is asked for fixed-point digits.
    if (!std::isfinite(value))
        return std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf";
    std::array<char, 64> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, digits);
    return {buffer.data(), result.ptr};
}

std::string comma_separated(const Color3& c) { return decimal(c.r) + ", " + decimal(c.g) + ", " + decimal(c.b); }

std::string space_separated(const Color3& c) { return decimal(c.r) + " " + decimal(c.g) + " " + decimal(c.b); }

} // namespace napsheen::convert
