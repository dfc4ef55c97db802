#include "scene/scene_lists.h"

namespace qm {

std::shared_ptr<Sprite> SceneLists::findSprite(const std::string& name) const {
    for (const auto& s : sceneObjects)
        if (s->name == name) return s;
    return nullptr;
}

std::shared_ptr<SceneObject> SceneLists::findHotspot(const std::string& name) const {
    for (const auto& h : sceneHotspots)
        if (h->name == name) return h;
    return nullptr;
}

} // namespace qm
