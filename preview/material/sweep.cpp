#include "material/sweep.h"

#include <cmath>
#include <cstdint>

#include "util/failure.h"
#include "util/values.h"

namespace preview {

Sweep parse_sweep(const std::string& text)
{
    const std::string flag = "--sweep";
    const char* const form = "FIELD=FROM:TO:N";
    const FieldAssignment assignment = parse_field_assignment(text, flag, form);
    const std::vector<std::string> parts = split(assignment.rest, ':');
    if (parts.size() != 3)
        throw Failure(flag + ": '" + text + "' is not " + form);
    Sweep sweep;
    sweep.field = assignment.field;
    sweep.from = parse_field_value(sweep.field, parts[0], flag);
    sweep.to = parse_field_value(sweep.field, parts[1], flag);
    constexpr int kMostSwatches = 64;
    sweep.count = parse_count(parts[2], flag + ": swatches", kMostSwatches);
    return sweep;
}

FieldValue sweep_value(const Sweep& sweep, int i)
{
    const int last = sweep.count - 1;
    const float t = last > 0 ? static_cast<float>(i) / static_cast<float>(last) : 0.0f;
    // Exact at both ends, FROM at t = 0 and TO at t = 1.
    auto step = [t](float a, float b) { return a * (1.0f - t) + b * t; };
    if (const miColor* a = std::get_if<miColor>(&sweep.from)) {
        const miColor& b = std::get<miColor>(sweep.to);
        return miColor{step(a->r, b.r), step(a->g, b.g), step(a->b, b.b), step(a->a, b.a)};
    }
    if (const miScalar* a = std::get_if<miScalar>(&sweep.from))
        return step(*a, std::get<miScalar>(sweep.to));
    // Integers in 64 bits: a float holds only 24 of an integer's 32 bits.
    const int64_t from = std::get<miInteger>(sweep.from), to = std::get<miInteger>(sweep.to);
    if (last <= 0)
        return static_cast<miInteger>(from);
    return static_cast<miInteger>(from + std::llround(static_cast<double>(to - from) * i / last));
}

} // namespace preview
