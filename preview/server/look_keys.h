// What the look-development page may set besides the material's parameters:
// one row per command-line flag it offers, with the control it shows and
// the most a request may ask of the server. A flag not listed here (an
// output, a file to read, the threads) cannot come from the page.
#ifndef NAPSHEEN_PREVIEW_LOOK_KEYS_H
#define NAPSHEEN_PREVIEW_LOOK_KEYS_H

#include <optional>
#include <string>

#include "command_line/options.h"

namespace preview {

enum class Widget { slider, count, choice, color, names, size, number };

struct LookKey {
    const char* group;   // the page's heading
    const char* name;    // the flag's long name: "key-angle"
    const char* label;
    Widget widget;
    double low, high;    // the slider's range; a count's least and most
    double step;
    const char* choices; // a choice's values, comma-separated
    std::string (*default_text)(const Options& defaults); // the value when the look leaves it out
};

// The rows, in the page's order.
const LookKey* look_keys_begin();
const LookKey* look_keys_end();

const LookKey* look_key(const std::string& name);

// The lights of the preview's scene, as --lights and --link name them.
inline constexpr const char* kSceneLightNames = "key,rim,fill,environment";

// The most pixels a side of an image the server renders.
inline constexpr int kMostServedSide = 1024;

} // namespace preview

#endif
