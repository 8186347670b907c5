// What the cloth stands on: a seamless studio sweep (a floor that curves up
// into a wall behind the cloth, so there is no horizon line), a floor alone,
// or nothing. A grey diffuse surface that the host shades itself.
#ifndef NAPSHEEN_PREVIEW_BACKDROP_H
#define NAPSHEEN_PREVIEW_BACKDROP_H

#include "stage/mesh.h"

namespace preview {

enum class Backdrop { sweep, floor, none };

// In the stage's frame: the floor at y = 0, the camera's side towards +z.
Mesh backdrop_mesh(Backdrop backdrop);

} // namespace preview

#endif
