// The parameter record's fields by name, kind and offset, for every host that
// fills a record by name: the test hosts, the preview and the benchmarks.
// Expanded from the record's one list, NAPSHEEN_PARAMS (napSheen_params.h).
#ifndef NAPSHEEN_SHADER_RECORD_FIELDS_H
#define NAPSHEEN_SHADER_RECORD_FIELDS_H

#include <cstddef>
#include <string>

#include "napSheen_params.h"

namespace napsheen::host {

enum class FieldKind { color, scalar, integer, light_array };

struct RecordField {
    const char* name;
    FieldKind kind;
    std::size_t offset;
};

inline constexpr RecordField kRecordFields[] = {
#define NAPSHEEN_RECORD_FIELD(type, name, kind, offset) {#name, FieldKind::kind, offsetof(napSheen_params, name)},
    NAPSHEEN_PARAMS(NAPSHEEN_RECORD_FIELD)
#undef NAPSHEEN_RECORD_FIELD
};
inline constexpr int kFieldCount = sizeof(kRecordFields) / sizeof(kRecordFields[0]);

// Each field's index in kRecordFields, by its name: Field::retro_spread.
struct Field {
    enum : int {
#define NAPSHEEN_FIELD_INDEX(type, name, kind, offset) name,
        NAPSHEEN_PARAMS(NAPSHEEN_FIELD_INDEX)
#undef NAPSHEEN_FIELD_INDEX
    };
};

// Index of the field with this name, or -1.
inline int field_index(const std::string& name)
{
    for (int i = 0; i < kFieldCount; ++i)
        if (name == kRecordFields[i].name)
            return i;
    return -1;
}

// Index of the field at this byte offset, or -1.
inline int field_at_offset(std::ptrdiff_t offset)
{
    for (int i = 0; i < kFieldCount; ++i)
        if (offset == static_cast<std::ptrdiff_t>(kRecordFields[i].offset))
            return i;
    return -1;
}

// Number of 32-bit words a field's value occupies (light arrays: per tag).
inline int field_words(FieldKind kind) { return kind == FieldKind::color ? 4 : 1; }

} // namespace napsheen::host

#endif
