/*
 * Finds sprites and hotspots by name, the first match in list order or null, and takes hotspots
 * out of the scene together with their event entries.
 */
#include "scene/scene_lists.h"

#include <vector>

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

std::vector<std::shared_ptr<SceneObject>>
SceneLists::removeHotspots(const std::function<bool(const SceneObject&)>& pick) {
    std::vector<std::shared_ptr<SceneObject>> removed;
    for (auto it = sceneHotspots.begin(); it != sceneHotspots.end();) {
        if (!pick(**it)) {
            ++it;
            continue;
        }
        // Taken before the move below empties the list's pointer; the registry entry is matched by
        // this address.
        const HotspotReceiver* receiver = it->get();
        std::erase_if(eventObjects, [receiver](const EventObject& e) { return e.SO == receiver; });
        removed.push_back(std::move(*it));
        // Erasing shifts the later elements, so the loop continues from the returned iterator.
        it = sceneHotspots.erase(it);
    }
    return removed;
}

}  // namespace qm
