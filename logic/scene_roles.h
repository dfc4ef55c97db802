// What some scenes of the game are to the rules around them (its content, in
// logic/rules/scene_roles.cpp): the main menu, the scene going back ends in,
// the menu screens, the scenes without a HUD, the outdoor scenes and the
// loudness of the rain's thunder, the scenes whose flashes start on cue, the
// scenes whose hint sparkle is made stronger.
#pragma once

#include <span>
#include <string_view>

#include "platform/graphics.h"

namespace qm {

struct SceneLoudness {
    std::string_view scene;
    float volume;
};

// A dark scene's stronger hint sparkle on an object: its life in seconds,
// its alpha and how its particles are drawn.
struct SceneSparkle {
    std::string_view scene;
    float life;
    float alpha;
    BlendMode blend;
};

struct SceneRoles {
    std::string_view mainMenu;                     // Escape goes there, and does nothing there
    std::string_view home;                         // going back ends there when the scene tree's parent has no level
    std::span<const std::string_view> menus;       // the menu screens: "play" returns to the scene left for them
    std::span<const std::string_view> withoutHud;  // no bar, hint button or diary icon
    std::span<const std::string_view> outdoors;    // the rain falls there and its thunder is loud
    float outdoorThunder;                          // the rain's thunder outdoors
    float indoorThunder;                           // ... indoors, except in the scenes below
    std::span<const SceneLoudness> indoorThunderOf;
    // The lightning's flashes start on the scene's own cue there, not on a
    // timer at load.
    std::span<const std::string_view> flashesOnCue;
    std::span<const SceneSparkle> strongSparkle;
};

const SceneRoles& sceneRoles();

// The scene is one of the list.
inline bool isOneOf(std::span<const std::string_view> scenes, std::string_view scene) {
    for (std::string_view s : scenes)
        if (s == scene) return true;
    return false;
}

}  // namespace qm
