// The stage's own environment when no file is given: a photographic studio
// at night, as a latitude-longitude image. A dark grey gradient, lighter
// overhead, and three soft boxes: a wide one above and in front of the
// cloth, and a tall strip on either side, a little behind it, whose light
// grazes the cloth's silhouette where the horizon sheen shows.
#ifndef NAPSHEEN_PREVIEW_STUDIO_ENVIRONMENT_H
#define NAPSHEEN_PREVIEW_STUDIO_ENVIRONMENT_H

#include "stage/environment.h"

namespace preview {

EnvironmentImage studio_environment();

} // namespace preview

#endif
