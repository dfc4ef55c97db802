// What the level targets run in: the fuzzed bytes as "data/levels/F.mfl" of
// a scratch game folder with stand-in pictures for the names it gives, and
// the scene switch, scheduler and scene pass over the given graphics, as the
// game wires them for a first visit.
#pragma once

#include "base/frame_state.h"
#include "base/log.h"
#include "base/player_options.h"
#include "events/event_manager.h"
#include "fuzz/scratch.h"
#include "fuzz/stand_in_pictures.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/random.h"
#include "scene/asset_paths.h"
#include "scene/scene_pass_functions.h"
#include "scene/level_data.h"
#include "scene/progress_queries.h"
#include "scene/scene_fade.h"
#include "scene/scene_lists.h"
#include "scene/scene_pass.h"
#include "scene/scene_services.h"
#include "scene/scene_vars.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace qm::fuzz {

// A fresh game folder `name` holding the level and its stand-in pictures.
inline std::filesystem::path levelFolder(const std::string& name, std::string_view bytes) {
    const std::filesystem::path gameDir = freshFolder(name);
    writeBytes(gameDir / "data" / "levels" / "F.mfl", bytes);
    writeStandInPictures(
        bytes, [&](const std::string& picture) { return std::filesystem::path(imagePath(gameDir, picture)); });
    return gameDir;
}

struct LevelWorld {
    LevelWorld(Graphics& graphics, Log& log, const std::filesystem::path& gameDir)
          : events(clock, log, lists.eventObjects),
            env{.base = {.graphics = graphics,
                         .log = log,
                         .clock = clock,
                         .random = random,
                         .frame = frame,
                         .options = options},
                .events = events,
                .progress = progress,
                .lists = lists,
                .gameDir = gameDir},
            levels(env, vars),
            pass(env, levels, fade, &input, passParts, passParts) {
        events.hooks.LevelRequest = [this](const std::string& r) { levels.AcceptLoadRequest(r); };
        events.hooks.CurrentSceneName = [this] { return lists.curScene.sname; };
    }

    // Loads F through the scheduler and lets the fade finish, the mouse then
    // over the middle of the scene.
    void enter() {
        events.AddEvent(LOAD_SCENE_EVENT, "LOAD:F", 0);
        clock.advance(30);
        events.Update();
        for (int i = 0; i < 200 && levels.fadeActive; ++i) {
            clock.advance(33);
            levels.UpdateSceneFade(lists.curScene.nLevel);
        }
        frame.mouseX = 600, frame.mouseY = 375;
    }

    // One pass of the scene's drawing and events, then 40 ms.
    void step() {
        pass.ComposeLayers();
        events.Update();
        clock.advance(40);
    }

    VirtualClock clock{10000};
    Random random{7};
    FrameState frame;
    PlayerOptions options;
    SceneLists lists;
    EventManager events;
    NoProgress progress;  // a first visit: nothing found, nothing finished
    MapSceneVariables vars;
    InputState input;
    SceneServices env;
    LevelData levels;
    SceneFade fade;
    ScenePassFunctions passParts;
    ScenePass pass;
};

}  // namespace qm::fuzz
