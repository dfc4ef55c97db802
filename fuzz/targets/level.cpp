// Level files: the bytes become "data/levels/F.mfl" of a scratch game folder,
// the scene switch loads it as the game does (records read, typed and
// clamped, sprites sorted, saved state applied) and a few frames of the scene
// pass run over what it built (image maps, sequences, animation, drawing).
// Every picture the file names gets a small real picture, so the image-map
// arithmetic runs on real sizes.
#include "base/frame_state.h"
#include "base/player_options.h"
#include "base/log.h"
#include "events/event_manager.h"
#include "fuzz/scratch.h"
#include "fuzz/stand_in_pictures.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/recording_graphics.h"
#include "scene/asset_paths.h"
#include "scene/level_data.h"
#include "scene/progress_queries.h"
#include "scene/scene_fade.h"
#include "scene/scene_lists.h"
#include "scene/scene_pass.h"
#include "scene/scene_services.h"
#include "scene/scene_vars.h"

#include <cstdint>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = qm::fuzz::asText(data, size);
    const fs::path gameDir = qm::fuzz::freshFolder("level");
    qm::fuzz::writeBytes(gameDir / "data" / "levels" / "F.mfl", bytes);
    qm::fuzz::writeStandInPictures(bytes, [&](const std::string& name) { return fs::path(qm::imagePath(gameDir, name)); });

    qm::Log log;
    log.setQuiet(true);
    qm::RecordingGraphics graphics(&log);
    qm::VirtualClock clock(10000);
    qm::Random random(7);
    qm::FrameState frame;
    qm::PlayerOptions options;
    qm::SceneLists lists;
    qm::EventManager events(clock, log, lists.eventObjects);
    qm::NoProgress progress;  // a first visit: nothing found, nothing finished
    qm::MapSceneVariables vars;
    qm::InputState input;
    qm::SceneServices env{graphics, log, clock, random, frame, options, events, progress, lists, gameDir, nullptr, {}, {}};
    qm::LevelData levels(env, vars);
    qm::SceneFade fade;
    qm::ScenePass pass(env, levels, fade, &input);
    events.hooks.LevelRequest = [&](const std::string& r) { levels.AcceptLoadRequest(r); };
    events.hooks.CurrentSceneName = [&] { return lists.curScene.sname; };

    events.AddEvent(qm::LOAD_SCENE_EVENT, "LOAD:F", 0);
    clock.advance(30);
    events.Update();
    for (int i = 0; i < 200 && levels.fadeActive; ++i) {
        clock.advance(33);
        levels.UpdateSceneFade(lists.curScene.nLevel);
    }
    // The scene as the player sees it, the mouse over its middle.
    frame.mouseX = 600, frame.mouseY = 375;
    for (int i = 0; i < 4; ++i) {
        graphics.calls.clear();
        pass.ComposeLayers();
        events.Update();
        clock.advance(40);
    }
    return 0;
}
