/* The parameter record of one napSheen instance, as the host lays it out from
 * the declaration in napSheen.mi: eleven 32-bit aligned fields, no gaps.
 *
 * What each parameter does, its default, its useful range and what a value
 * outside it does are said once, in napSheen.mi, the declaration hosts read.
 * The model is written out at the top of sheen_lobes.h. Nothing is
 * range-checked or clamped: every value goes through the arithmetic as it
 * is, and infinities and NaN reach the result. A field the host marks
 * connected is read from the address mi_phen_eval returns for it instead of
 * from the record (parameter_values.h).
 *
 * light_offset, light_count and lights are the host's layout of the array
 * parameter "lights": light_count tags, the first light_offset tags after
 * the start of the storage at `lights`. The host fills them from the scene;
 * they are not material settings. A count of 0 or below, as the record has
 * it or as a light-list function leaves it, samples no light. The library
 * trusts them: the tags must lie inside the storage the host laid out. */
#ifndef NAPSHEEN_SHADER_PARAMS_H
#define NAPSHEEN_SHADER_PARAMS_H

#include "mi_host.h"

/* The record's fields in record order: one list, expanded into the struct
 * and its layout checks here, the values the shader reads
 * (parameter_values.h) and the field table hosts fill records by
 * (record_fields.h). X(C type, name, kind, byte offset): kind is color,
 * scalar, integer or light_array (the storage of an array's first tag). */
#define NAPSHEEN_PARAMS(X)                               \
    X(miColor,   ambient_scale,    color,        0)      \
    X(miColor,   ambient_color,    color,       16)      \
    X(miColor,   diffuse_color,    color,       32)      \
    X(miScalar,  retro_weight,     scalar,      48)      \
    X(miScalar,  horizon_exponent, scalar,      52)      \
    X(miColor,   sheen_color,      color,       56)      \
    X(miScalar,  retro_spread,     scalar,      72)      \
    X(miInteger, light_mode,       integer,     76)      \
    X(miInteger, light_offset,     integer,     80)      \
    X(miInteger, light_count,      integer,     84)      \
    X(miTag,     lights,           light_array, 88)

#ifdef __cplusplus
extern "C" {
#endif

/* For expansions that treat the light array apart: `single` for a field of
 * one value (a colour, scalar or integer), `array` for an array's storage. */
#define NAPSHEEN_SINGLE_OR_ARRAY(kind, single, array) NAPSHEEN_SINGLE_OR_ARRAY_##kind(single, array)
#define NAPSHEEN_SINGLE_OR_ARRAY_color(single, array) single
#define NAPSHEEN_SINGLE_OR_ARRAY_scalar(single, array) single
#define NAPSHEEN_SINGLE_OR_ARRAY_integer(single, array) single
#define NAPSHEEN_SINGLE_OR_ARRAY_light_array(single, array) array

/* An array's storage is declared with one element; the host lays out as many
 * as the scene has. */
#define NAPSHEEN_PARAMS_MEMBER(type, name, kind, offset) NAPSHEEN_SINGLE_OR_ARRAY(kind, type name;, type name[1];)
typedef struct napSheen_params {
    NAPSHEEN_PARAMS(NAPSHEEN_PARAMS_MEMBER)
} napSheen_params;
#undef NAPSHEEN_PARAMS_MEMBER

#ifdef __cplusplus
} /* extern "C" */
#define NAPSHEEN_STATIC_ASSERT static_assert
#else
#define NAPSHEEN_STATIC_ASSERT _Static_assert
#endif
#define NAPSHEEN_PARAMS_OFFSET(type, name, kind, offset) \
    NAPSHEEN_STATIC_ASSERT(offsetof(napSheen_params, name) == offset, #name);
NAPSHEEN_PARAMS(NAPSHEEN_PARAMS_OFFSET)
NAPSHEEN_STATIC_ASSERT(sizeof(napSheen_params) == 92, "record with one light");
#undef NAPSHEEN_PARAMS_OFFSET
#undef NAPSHEEN_STATIC_ASSERT

#endif
