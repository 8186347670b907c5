// A look as the page and its address hold it: settings by their keys, each
// with its value as the command line's flag takes it ("retro-spread"
// "0.4"). A look becomes options through the rows of the settings the
// command line shares (command_line/settings.h), so every check of a flag
// applies to the page too, and a refused value names its row; on top of
// them come the declaration's limits and the page's caps.
#ifndef NAPSHEEN_PREVIEW_SERVER_LOOK_H
#define NAPSHEEN_PREVIEW_SERVER_LOOK_H

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "command_line/options.h"
#include "util/failure.h"

namespace preview {

using Look = std::vector<std::pair<std::string, std::string>>;

// The files given to --serve. A look names a file setting (kFileSettings:
// "mesh", "environment", a texture) as kNoFile (the stage's own) or kGivenFile (the file given,
// which a look that leaves the setting out has too), never by a path.
using ServedFiles = ServeSettings;

// The look with each file setting's choice put as the path it stands for
// (none for kNoFile): as a command line would give it. SettingFailure naming
// the setting for any other choice, or kGivenFile when no such file was given.
Look with_paths(Look look, const ServedFiles& files);

// The options of a render of the look, checked. SettingFailure naming the
// key at fault otherwise ("look" when no single key is). The
// light names of "lights" and "link" are the caller's to check against the
// scene it renders (MaterialInstance, build_scene).
Options options_for_look(const Look& asked, const ServedFiles& files = {});

// The same, for --print-mi: the instance named as the command line names it.
Options print_options_for_look(const Look& look, const ServedFiles& files = {});

// Whether the model at a path has texture coordinates at every corner.
using ModelHasUvs = std::function<bool(const std::string& path)>;

// What the command line would warn of, were the look its flags: a colour
// given as 0-255, a setting without effect ("--key-angle has no effect: the
// key light is off"), a texture on a model without texture coordinates. A
// line each, starting with the flag. SettingFailure as options_for_look for
// a look it refuses. `model_has_uvs` is asked only of a look with a model
// and a texture or normal map; none: the model is read.
std::vector<std::string> look_warnings(const Look& look, const ServedFiles& files = {},
                                       const ModelHasUvs& model_has_uvs = {});

// What the scene of these options is made of, as text: two renders with the
// same text render the same scene.
std::string scene_key(const Options& options);

// What the light of an image of these options is made of, as text: every
// setting but the display's (exposure, view) and the passes. Two images
// with the same text have the same samples, pass by pass.
std::string image_key(const Options& options);

// "--key=value" for each entry: the look as a command line, for the text an
// image embeds.
std::vector<std::string> look_arguments(const Look& look);

} // namespace preview

#endif
