// The shapes the cloth is shown on, built as triangle meshes with smooth
// normals, standing on the floor (y = 0) around the vertical axis, about
// 2.5 units across: the stage's lights and camera are laid out for that size.
// Each has texture coordinates, laid so that a texture is seen unmirrored from
// the front, about one repeat of [0, 1] across the shape.
#ifndef NAPSHEEN_PREVIEW_SHAPES_H
#define NAPSHEEN_PREVIEW_SHAPES_H

#include "stage/mesh.h"

namespace preview {

// A ball of radius 1 resting on the floor; texture coordinates by longitude
// and latitude.
Mesh sphere_mesh();

// A sheet draped over a hidden ball: a smooth dome on top, then a skirt that
// falls in folds of uneven depth to a hem turned down to the floor, longer at the
// sheet's four corners. Its folds turn every side of the cloth to the camera.
// Its texture coordinates are those of the sheet laid flat, [0, 1] across its
// square, so a weave runs straight across the sheet as it would on real cloth.
Mesh drape_mesh();

// A square cushion lying on the floor: two stuffed panels sewn together at
// the edge, the seam drawn in at the middle of each side, the corners pointed.
// Each panel has texture coordinates of its own, [0, 1] across it.
Mesh cushion_mesh();

} // namespace preview

#endif
