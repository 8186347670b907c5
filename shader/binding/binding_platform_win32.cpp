#include <windows.h>

#include "binding_platform.h"
#include "msvcrt_import.h"

// msvcrt.dll's stream table, imported as data on both targets (mingw-w64's
// header reaches it through __iob_func on x64 instead).
extern "C" FILE (*const msvcrt_iob)[] __asm__(NAPSHEEN_MSVCRT_IMPORT("_iob"));

namespace napsheen::binding {

void* find_export(void* module, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

int last_error()
{
    return static_cast<int>(GetLastError());
}

// The third entry of msvcrt.dll's stream table.
FILE* error_stream()
{
    return &(*msvcrt_iob)[2];
}

} // namespace napsheen::binding
