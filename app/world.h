// The running game's scene and logic context: the scene lists, the event
// scheduler, the level switch, the scene pass, the hotspot pass, the cursor,
// the held item, the ghost and the rule context, wired to one another and to
// the player's progress, the variables and the audio manager. Game owns one
// and calls it from the frame loop; nothing in here reaches back into Game.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "behaviours/class_registry.h"
#include "app/stand_ins.h"
#include "app/audio_sound_port.h"
#include "events/event_manager.h"
#include "logic/interaction_context.h"
#include "logic/item_codes.h"
#include "logic/object_commands.h"
#include "scene/cursor.h"
#include "scene/ghost.h"
#include "scene/hotspot.h"
#include "scene/hotspot_pass.h"
#include "scene/level_data.h"
#include "scene/mouse_holder.h"
#include "scene/progress_queries.h"
#include "scene/scene_fade.h"
#include "scene/scene_lists.h"
#include "scene/scene_pass.h"
#include "scene/scene_services.h"
#include "scene/scene_vars.h"

namespace qm {

class AudioMenager;
class Clock;
class InputState;
class Log;
class PlayerManager;
class Random;
class Var_Stack;
class VideoBackend;
struct FrameState;

// The current player's progress as the scene and the rules ask for it.
class PlayerProgress final : public ProgressQueries, public InteractionProgress {
public:
    explicit PlayerProgress(PlayerManager*& manager) : pm_(manager) {}
    // ProgressQueries
    int getIO_Item(const std::string& name, const std::string& code) override;
    int getHO_Item(const std::string& name) override;
    int getRO_Item(const std::string& name) override;
    std::optional<Vec2> getRO_Pos(const std::string& name) override;
    int getSO_Item(const std::string& name) override;
    int isFinished(const std::string& code) override;
    int isLocked(const std::string& code) override;
    bool isLevelComplited(const std::string& name) override;
    std::string getLevelClass(const std::string& name) override;
    void getLevel(const std::string& sname) override;
    void SaveData() override;
    // InteractionProgress
    void SetFinished(const std::string& code, int finished, int locked) override;
    void setLocked(const std::string& code, int locked) override;
    bool isCurLevelCompleted() override;
    void setRO_Item(const std::string& name, int visible) override;
    void updateROItem(const std::string& name, int visible, const std::string& position) override;
    bool isIOFinished(const std::string& name) override;

private:
    PlayerManager*& pm_;  // may be null until the profiles are loaded
};

// "curSceneBack" and friends, kept in the variable store.
class StoreVariables final : public SceneVariables {
public:
    explicit StoreVariables(Var_Stack& vars) : vars_(vars) {}
    std::string getString(const std::string& name) const override;
    void setString(const std::string& name, const std::string& value) override;

private:
    Var_Stack& vars_;
};

struct WorldServices {
    VideoBackend& video;
    InputState& input;
    Clock& clock;
    Random& random;
    Log& log;
    FrameState& frame;
    Var_Stack& vars;
    AudioMenager& audio;
    GameControls& controls;
    std::filesystem::path gameDir;
    ImageRef spriteMarker;   // the sparkle strips of sprites and of hotspots
    ImageRef hotspotMarker;
};

class GameWorld {
public:
    explicit GameWorld(const WorldServices& sv);
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    // The player manager arrives after the profiles have loaded.
    void setPlayerManager(PlayerManager* pm) { playerManager_ = pm; }

    // A one-shot sound for the scene objects and the ghost.
    void playSound(const std::string& name);
    // Input poll steps that belong to the world.
    void onLeftPressed() { cursor.Click(); }
    void onEscapeHeld();
    // The game frame's scene work (held item, ghost, scene pass and the
    // layers above it, cursor) and what follows the frame's update.
    void UpdateFrame();
    void AfterUpdate();
    // Debug overlay rows.
    const SceneLists& sceneLists() const { return lists; }
    // Puts an item in the hand as if it were taken from the inventory bar.
    void giveHeldItem(const std::string& code, const std::string& name);
    // Saves the variable "LVL" for the next start (the back scene or the scene).
    void StoreSceneForQuit();

    WorldServices sv;
    // The behaviour types by level-file class name; each behaviour registers
    // itself here when it is built.
    BehaviourRegistry behaviours;
    PlayerManager* playerManager_ = nullptr;
    PlayerProgress progress{playerManager_};
    StoreVariables sceneVars;
    SceneLists lists;
    EventManager events;
    SceneServices env;
    LevelData levels;
    SceneFade fade;
    ScenePass pass;

    AudioMenagerSound sound;
    LoggedNotes notes;
    LoggedDiary diary;
    LoggedEffects effects;
    LoggedHints hints;
    InteractionState state;
    CursorImages cursorImages;
    MouseHolder holder;
    Cursor cursor;
    Cursor cursor2;  // the hint pointer
    GhostKeeper ghost;
    RuleContext rules;
    ItemCodes itemCodes;
    PickupState pickup;
    ObjectCommandContext objectCommands;
    HotspotEnv hotspotEnv;
    HotspotPass hotspots;
};

} // namespace qm
