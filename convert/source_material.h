// The napSheen instances of a scene file, read with the scene-language
// reader and checked against napSheen's declaration, as the converter's
// model takes them (napsheen_model.h), with what the targets cannot carry.
//
// A field the instance leaves out takes the declaration's default. A field
// connected to another shader (= "texture1") is not followed: its default is
// used, and the instance is flagged. Refused, with a message naming
// FILE:LINE:COLUMN: what the reader refuses, an instance that is missing or
// not of napSheen, a value outside the declaration's hard limits, and a
// negative colour channel, which no target can carry.
#ifndef NAPSHEEN_CONVERT_SOURCE_MATERIAL_H
#define NAPSHEEN_CONVERT_SOURCE_MATERIAL_H

#include <stdexcept>
#include <string>
#include <vector>

#include "napsheen_model.h"
#include "scene_language/scene.h"

namespace napsheen::convert {

namespace mi = napsheen::mi;

// A refusal of the input: one line for the user, exit code 2.
class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Something the targets do not carry, or a fitted value to look at.
struct Flag {
    std::string key;     // connected, lights, light_mode, alpha, base_zero, bound
    std::string message; // a sentence for the user
};

struct SourceInstance {
    std::string name;
    std::string file;
    int line = 1, column = 1;
    NapSheenMaterial material;
    // Each field as the converter took it, in the declaration's order:
    // {"diffuse_color", "0.05 0.003 0.0045"}; " (default)" after a field the
    // instance leaves out or connects.
    std::vector<std::pair<std::string, std::string>> fields;
    float alpha = 2.0f; // the result's: ambient_scale's alpha + 1
    std::vector<Flag> flags;
};

// napSheen's declaration (version 2), read from a scene file such as
// shader/napSheen.mi.
struct NapSheenDeclaration {
    mi::SceneFile file;
    std::size_t index = 0; // of napSheen's in file.declarations

    const mi::Declaration& declaration() const { return file.declarations[index]; }
};

NapSheenDeclaration read_declaration(const std::string& path);

// The file's napSheen instances, in file order, or those named (in the
// order named). An InputError for a file with none, or a name that is not a
// napSheen instance of the file.
std::vector<SourceInstance> read_instances(const std::string& scene_path, const NapSheenDeclaration& declaration,
                                           const std::vector<std::string>& names);

} // namespace napsheen::convert

#endif
