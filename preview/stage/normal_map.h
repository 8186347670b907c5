// A tangent-space normal map (--normal-map): the host bends the cloth's
// shading normal by it before handing the normal to the shader, as a
// renderer's bump shader does, so the weave's threads catch the light.
//
// A texel (r, g, b) in [0, 1] is the direction (2r - 1, 2g - 1, 2b - 1) in
// the frame of the surface: x along the texture's right (u), y along its up
// (v; the OpenGL convention, as Blender and most bakers write), z the
// normal. `strength` scales the tilt: 0 leaves the normal as it is, 1 is the
// map as drawn, 2 tilts twice as far.
#ifndef NAPSHEEN_PREVIEW_NORMAL_MAP_H
#define NAPSHEEN_PREVIEW_NORMAL_MAP_H

#include "stage/ray_tracer.h"
#include "stage/texture.h"

namespace preview {

// The shading normal at `hit` bent by the map's texel at its coordinates;
// the normal itself, bit for bit, where the texel has no tilt, where the
// coordinates have no frame, or where the bent normal would turn away from
// the surface (below its geometric normal's side).
Vec3 mapped_normal(const TexelImage& map, float strength, const Hit& hit, const UvFrame& frame);

} // namespace preview

#endif
