// What a scene plays when it is entered: its falling leaves (forces, ledges,
// spawn areas), whether it has a swaying branch (its node file), and its
// ambient designed effects. The game's table of them is content
// (logic/scene_effects.h); the effects (fx/) are handed it and play a row.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace qm {

struct LeafLedge {
    int x, y, w, h, cls;
};
struct LeafArea {
    int x, y, w, h;
};
struct LeafSetup {
    float gravity = 0;
    float windMaxSpeed = 0, windMaxFreq = 0, windTurb = 0;
    int windDir = -1;
    std::vector<LeafLedge> ledges;
    std::vector<LeafArea> spawnAreas;
    float minWindSpeed = 1.0f;
    int leafSize = 30;
};
struct AmbientEffect {
    std::string_view request;
    float x, y, w, h, amount;
};
struct SceneEffects {
    std::string_view scene;
    bool leaves = false;
    LeafSetup leafSetup;
    bool branch = false;
    std::vector<AmbientEffect> effects;
};

// The row of a scene, nullptr for a scene with none.
inline const SceneEffects* findSceneEffects(std::span<const SceneEffects> table, std::string_view scene) {
    for (const SceneEffects& s : table)
        if (s.scene == scene) return &s;
    return nullptr;
}

}  // namespace qm
