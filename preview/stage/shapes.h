// The shapes the cloth is shown on, built as triangle meshes with smooth
// normals, standing on the floor (y = 0) around the vertical axis, about
// 2.5 units across: the stage's lights and camera are laid out for that size.
#ifndef NAPSHEEN_PREVIEW_SHAPES_H
#define NAPSHEEN_PREVIEW_SHAPES_H

#include "stage/mesh.h"

namespace preview {

// A ball of radius 1 resting on the floor.
Mesh sphere_mesh();

// A sheet draped over a hidden ball: a smooth dome on top, then a skirt that
// falls in folds of uneven depth to a hem turned down to the floor, longer at the
// sheet's four corners. Its folds turn every side of the cloth to the camera.
Mesh drape_mesh();

// A square cushion lying on the floor: two stuffed panels sewn together at
// the edge, the seam drawn in at the middle of each side, the corners pointed.
Mesh cushion_mesh();

} // namespace preview

#endif
