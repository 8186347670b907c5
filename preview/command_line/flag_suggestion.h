// What to say about an argument the command line does not know: the unknown
// flag named, and the flags it most likely meant.
#ifndef NAPSHEEN_PREVIEW_FLAG_SUGGESTION_H
#define NAPSHEEN_PREVIEW_FLAG_SUGGESTION_H

#include <string>
#include <vector>

namespace preview {

struct KnownFlag {
    std::string name; // "--spp"
    std::string help; // its line of --help, searched for the unknown word
};

// Edits (insertions, deletions, substitutions) that turn one text into the other.
int edit_distance(const std::string& a, const std::string& b);

// The known flags an unknown one most likely meant, best first, at most three:
// the same name written with '_' or in capitals; else the nearest names, within
// a third of the name's length in edits; else the flags whose name or help
// holds the unknown word ("--samples": --spp, --area-samples, --gather-samples).
std::vector<std::string> likely_flags(const std::string& unknown, const std::vector<KnownFlag>& known);

// One line for the first argument the parser did not take: "--samples: no
// such flag; did you mean --spp, --area-samples or --gather-samples?"
std::string unexpected_argument(const std::string& argument, const std::vector<KnownFlag>& known);

} // namespace preview

#endif
