// Reading a scene file in the subset of the scene language this package
// uses: shader declarations (with their #: annotations), gui blocks and
// shader instances. $include, link, render, verbose and the blocks of a full
// scene (options, camera, object, instance, material, light, ... end
// KEYWORD) are accepted and passed over; anything else is a SyntaxError
// naming the file, line and column and what was expected there.
#ifndef NAPSHEEN_SCENE_LANGUAGE_SCENE_FILE_H
#define NAPSHEEN_SCENE_LANGUAGE_SCENE_FILE_H

#include <cstddef>
#include <string>
#include <string_view>

#include "scene.h"

namespace napsheen::mi {

// The largest scene file read, as the reader holds a file's text whole: a
// material's file is a few kilobytes; a whole scene with its geometry written
// inline may be hundreds of megabytes, of which the reader keeps nothing.
constexpr std::size_t kLargestSceneFile = std::size_t{256} << 20;

// The most tokens a file's declarations, guis and shader instances hold,
// which the reader keeps (as values, some hundred bytes each): a material's
// file holds hundreds. Tokens passed over, as a scene's geometry, do not
// count. A SyntaxError at the token past the bound.
constexpr std::size_t kMostKeptTokens = 1000000;

// SyntaxError at 1:1 for a text larger than kLargestSceneFile.
SceneFile parse_scene(std::string_view text, const std::string& file);

// std::runtime_error naming the path when the file cannot be read: it is
// missing, it is not a regular file (a folder, a device such as /dev/zero, a
// named pipe, which would never end or never begin), or it is larger than
// kLargestSceneFile. Nothing past that bound is read.
SceneFile read_scene_file(const std::string& path);

// "N bytes, more than a scene file may hold (256 MiB)", for the messages.
std::string scene_file_too_large(std::size_t bytes);

} // namespace napsheen::mi

#endif
