#include "scene/scene_object.h"

#include <utility>

namespace qm {

void SceneObject::normalise() {
    if (x1 < x0) std::swap(x0, x1);
    if (y1 <= y0) std::swap(y0, y1);
}

}  // namespace qm
