// The messages go through the C runtime's own fprintf (msvcrt.dll's on
// Windows: the library links no other). mingw-w64 substitutes its own printf
// in C++ unless told not to, and any C++ standard header tells it to again,
// so this file includes C headers only.
#define __USE_MINGW_ANSI_STDIO 0

#include "binding_messages.h"

#include <inttypes.h>
#include <stdint.h>
#include <stdio.h>

#include "binding_platform.h"

namespace napsheen::binding {

namespace {
// The module handle in all its hexadecimal digits: eight for the 32-bit
// handles of i386, sixteen for the 64-bit ones of x64.
#if UINTPTR_MAX > 0xffffffffu
using HandleValue = uint64_t;
#define NAPSHEEN_HANDLE_FORMAT "%016" PRIx64
#else
using HandleValue = unsigned int;
#define NAPSHEEN_HANDLE_FORMAT "%08x"
#endif
} // namespace

void report_null_handle()
{
    fprintf(error_stream(), "DYNLOAD: dl_handle null\n");
}

void report_failed_lookup(const char* name, const void* module, int error)
{
    const HandleValue handle = static_cast<HandleValue>(reinterpret_cast<uintptr_t>(module));
    fprintf(error_stream(), "dlsym failed on \"%s\" (handle: " NAPSHEEN_HANDLE_FORMAT " error: %d)\n", name, handle,
            error);
}

} // namespace napsheen::binding
