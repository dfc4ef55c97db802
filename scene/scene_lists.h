// The content of the loaded level and the two scene descriptors: the sprites
// in drawing order, the hotspots, the event registry, the objects drawn in
// front of everything, and the identity counter every object draws from.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "events/event_registry.h"
#include "scene/scene.h"
#include "scene/scene_object.h"
#include "scene/sprite.h"

namespace qm {

struct SceneLists {
    Scene curScene;                                     // the scene on screen
    Scene loadScene;                                    // the scene being loaded
    std::vector<std::shared_ptr<Sprite>> sceneObjects;  // back to front
    std::vector<std::shared_ptr<SceneObject>> sceneHotspots;
    EventRegistry eventObjects;                         // one entry per object
    std::vector<std::shared_ptr<Sprite>> frontObjects;  // drawn above the scene
    Sprite* itemWindow = nullptr;                       // backdrop while an item is received
    // Never reset: the first object gets 1001.
    std::int32_t objectCounter = 1000;

    std::int32_t nextId() { return ++objectCounter; }
    std::shared_ptr<Sprite> findSprite(const std::string& name) const;
    std::shared_ptr<SceneObject> findHotspot(const std::string& name) const;
    // Takes every hotspot the predicate picks out of the scene: its registry
    // entry first, so no event can reach it once it is gone. Returns the
    // hotspots removed, in list order.
    std::vector<std::shared_ptr<SceneObject>> removeHotspots(const std::function<bool(const SceneObject&)>& pick);
};

}  // namespace qm
