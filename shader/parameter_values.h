// Reading the parameter record: the connection rule and the values of its fields.
#ifndef NAPSHEEN_SHADER_PARAMETER_VALUES_H
#define NAPSHEEN_SHADER_PARAMETER_VALUES_H

#include "mi_host.h"
#include "napSheen_params.h"

namespace napsheen {

// Copies of the record's fields for one shading call, one member per field
// of NAPSHEEN_PARAMS; of the light array, the first light to sample:
// light_offset tags into the array.
#define NAPSHEEN_VALUE_MEMBER(type, name, kind, offset) NAPSHEEN_SINGLE_OR_ARRAY(kind, type name;, const type* name;)
struct ParameterValues {
    NAPSHEEN_PARAMS(NAPSHEEN_VALUE_MEMBER)
};
#undef NAPSHEEN_VALUE_MEMBER

// Where a field's value lives: the field itself, or, when the host marks the
// field connected, the address that the host's evaluation returns.
inline const void* value_address(miState* state, const void* field)
{
    const miInteger connection_offset = state->shader->connection_offset;
    if (connection_offset == 0)
        return field;
    const miInteger connection_word =
        *reinterpret_cast<const miInteger*>(static_cast<const char*>(field) + connection_offset);
    if (connection_word == 0)
        return field;
    return mi_phen_eval(state, field);
}

template <class T>
inline T read_field(miState* state, const T& field)
{
    return *static_cast<const T*>(value_address(state, &field));
}

// Reads every field in record order, each copied before the next is read,
// so the host sees its evaluations in that order on every call (a braced
// list is evaluated left to right).
#define NAPSHEEN_READ_FIELD(type, name, kind, offset) \
    NAPSHEEN_SINGLE_OR_ARRAY(kind, read_field(state, record->name), nullptr),
inline ParameterValues read_parameters(miState* state, const napSheen_params* record)
{
    ParameterValues values = {NAPSHEEN_PARAMS(NAPSHEEN_READ_FIELD)};
    // The array is not copied: the list starts light_offset tags after
    // wherever the lights field's value lives.
    values.lights = static_cast<const miTag*>(value_address(state, &record->lights[0])) +
                    values.light_offset;
    return values;
}
#undef NAPSHEEN_READ_FIELD

} // namespace napsheen

#endif
