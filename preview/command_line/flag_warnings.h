// Flags that change nothing in this run, found by a small table of rules:
// which flags, when they have no effect, and why. Each is a warning, not a
// refusal: the run is still what was asked for, without that flag.
#ifndef NAPSHEEN_PREVIEW_FLAG_WARNINGS_H
#define NAPSHEEN_PREVIEW_FLAG_WARNINGS_H

#include <string>
#include <vector>

#include "command_line/options.h"

namespace preview {

// One line per given flag without effect: "--link has no effect: ...".
std::vector<std::string> flags_without_effect(const Options& options);

} // namespace preview

#endif
