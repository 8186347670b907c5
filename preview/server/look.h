// A look as the page and its address hold it: command-line flags without
// their dashes, each with its value as the command line takes it
// ("retro-spread" "0.4"). The server turns a look into options through the
// command line's own parser, so every flag's checks apply to the page too;
// on top of them come the declaration's limits and the server's caps.
#ifndef NAPSHEEN_PREVIEW_LOOK_H
#define NAPSHEEN_PREVIEW_LOOK_H

#include <string>
#include <utility>
#include <vector>

#include "command_line/options.h"
#include "util/failure.h"

namespace preview {

using Look = std::vector<std::pair<std::string, std::string>>;

// A look the server refuses: `field` is the key at fault ("look" when no
// single key is).
struct LookError : Failure {
    LookError(std::string at, const std::string& message) : Failure(message), field(std::move(at)) {}
    std::string field;
};

// Whether the page may set this key: a material parameter, "preset",
// "lights", or a row of look_keys.h.
bool is_look_key(const std::string& key);

// The entries that set the scene (not the material, nor the samples per
// pixel), as text: two looks with the same text render the same scene.
std::string scene_key(const Look& look);

// "--key=value" for each entry: what the command line is given.
std::vector<std::string> look_arguments(const Look& look);

// The options of a render of the look, checked. LookError otherwise. The
// light names of --lights and --link are checked against the scene it
// builds, unless the caller checks them against its own (look_error).
enum class LightNames { checked, left_to_the_caller };
Options options_for_look(const Look& look, LightNames light_names = LightNames::checked);

// A failure of the command line's code for this look, as the field it names.
LookError look_error(const Failure& failure, const Look& look);

// The options of --print-mi for the look: the instance named as the command
// line names it. LookError otherwise.
Options print_options_for_look(const Look& look);

} // namespace preview

#endif
