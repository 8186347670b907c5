// One shader instance of the material in a scene: its laid-out record, with
// the light names turned into the scene's tags, and its connected fields.
#ifndef NAPSHEEN_PREVIEW_MATERIAL_INSTANCE_H
#define NAPSHEEN_PREVIEW_MATERIAL_INSTANCE_H

#include <array>
#include <optional>

#include "material/material.h"
#include "render/shader_record.h"
#include "stage/scene.h"

namespace preview {

class MaterialInstance {
public:
    // Failure when a light name is not a light of the scene.
    MaterialInstance(const MaterialSettings& settings, const Scene& scene);

    const ShaderRecord& record() const { return record_; }

    // The value a connected field has at a point (unit direction from the
    // cloth's centre, in its own frame, for a pattern; texture coordinates,
    // for an image: its texel's colour, alpha 1); none for a field that is
    // not connected.
    std::optional<FieldValue> connected_value(int field, Vec3 direction, Point2 uv) const;

private:
    struct ServedField {
        Pattern pattern;
        FieldValue first, second;
        std::shared_ptr<const Texture> texture;
    };
    std::array<std::optional<ServedField>, kFieldCount> served_;
    ShaderRecord record_;
};

} // namespace preview

#endif
