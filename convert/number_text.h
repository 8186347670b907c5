// Numbers as the converter writes them in every file.
#ifndef NAPSHEEN_CONVERT_NUMBER_TEXT_H
#define NAPSHEEN_CONVERT_NUMBER_TEXT_H

#include <string>

#include "color3.h"

namespace napsheen::convert {

// The shortest text that reads back as the same double: 0.1854, 1, 0.
std::string decimal(double value);

// The double nearest the shortest decimal of `value` as a 32-bit float:
// what a value read from a scene file prints as (0.002, not 0.0020000000949949026).
double float_decimal(double value);

// With `digits` after the point: fixed(0.32712, 3) is "0.327".
std::string fixed(double value, int digits);

// "0.1854, 0.0102, 0.012": MaterialX's colour3 value.
std::string comma_separated(const Color3& c);

// "0.1854 0.0102 0.012".
std::string space_separated(const Color3& c);

} // namespace napsheen::convert

#endif
