// The names of an enumeration's values, one table per enumeration for both
// directions: a flag's text to its value, a value to the text the flag
// takes, and the names listed in messages, help and the page's choices.
#ifndef NAPSHEEN_PREVIEW_UTIL_NAMES_H
#define NAPSHEEN_PREVIEW_UTIL_NAMES_H

#include <cstddef>
#include <optional>
#include <string>

namespace preview {

template <class Value>
struct Named {
    const char* name;
    Value value;
};

template <class Value, std::size_t N>
std::optional<Value> value_named(const Named<Value> (&names)[N], const std::string& name)
{
    for (const Named<Value>& named : names)
        if (name == named.name)
            return named.value;
    return std::nullopt;
}

template <class Value, std::size_t N>
const char* name_of(const Named<Value> (&names)[N], Value value)
{
    for (const Named<Value>& named : names)
        if (named.value == value)
            return named.name;
    return names[0].name;
}

// "a, b or c" with (", ", " or "); "a,b,c" with (",", ",").
template <class Value, std::size_t N>
std::string listed(const Named<Value> (&names)[N], const char* separator, const char* last_separator)
{
    std::string text;
    for (std::size_t i = 0; i < N; ++i)
        text += std::string(i == 0 ? "" : i + 1 == N ? last_separator : separator) + names[i].name;
    return text;
}

} // namespace preview

#endif
