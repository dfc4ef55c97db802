// What scene objects, the level loader and the scene pass use while they
// work: the basics (drawing, time and chance, diagnostics, the per-frame
// state, the options), the event
// scheduler, the saved progress, the scene lists, and the hooks into parts of
// the game that are not the scene's (the behaviour class-name table, sounds).
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/graphics.h"
#include "platform/picture_on_demand.h"

namespace qm {

class BehaviourRegistry;
class Clock;
class EventManager;
class Log;
class ProgressQueries;
class Random;
struct FrameState;
struct PlayerOptions;
struct SceneLists;

// What every part of the scene uses: drawing, the log, time and chance, the
// per-frame state and the options.
struct SceneBasics {
    Graphics& graphics;
    Log& log;
    const Clock& clock;
    Random& random;
    FrameState& frame;
    const PlayerOptions& options;
};

struct SceneServices {
    SceneBasics base;
    EventManager& events;
    ProgressQueries& progress;
    SceneLists& lists;
    std::filesystem::path gameDir;  // the working directory: data/ lives here
    // The class-name table of the behaviours; null: no object gets one.
    const BehaviourRegistry* behaviourRegistry = nullptr;
    std::function<void(const std::string& sound, float volume)> PlaySound = {};  // may be empty
    PictureOnDemand spriteMarker = {};  // the sparkle strip, 25 frames of 64 x 64 (may be none)
};

}  // namespace qm
