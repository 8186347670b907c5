/* The symbol of one of msvcrt.dll's import slots, for declaring it by hand:
 * "__imp_" and the C name as the target decorates it (a leading underscore on
 * i386, none on x64). */
#ifndef NAPSHEEN_HOST_MSVCRT_IMPORT_H
#define NAPSHEEN_HOST_MSVCRT_IMPORT_H

#define NAPSHEEN_MSVCRT_STRING(text) #text
#define NAPSHEEN_MSVCRT_EXPANDED_STRING(macro) NAPSHEEN_MSVCRT_STRING(macro)
#define NAPSHEEN_MSVCRT_IMPORT(name) "__imp_" NAPSHEEN_MSVCRT_EXPANDED_STRING(__USER_LABEL_PREFIX__) name

#endif
