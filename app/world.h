// The running game's scene and logic context: the scene lists, the event
// scheduler, the level switch, the scene pass, the hotspot pass, the cursor,
// the held item, the ghost and the rule context, wired to one another and to
// the player's progress, the variables and the audio manager. Game owns one
// and calls it from the frame loop; nothing in here reaches back into Game.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "core/debug_overlay.h"
#include "behaviours/class_registry.h"
#include "app/audio_sound_port.h"
#include "app/game_save_link.h"
#include "app/player_progress.h"
#include "events/event_manager.h"
#include "gui/gui_context.h"
#include "gui/gui_system.h"
#include "gui/diary_book.h"
#include "gui/menu_screens.h"
#include "gui/modal_screens.h"
#include "gui/notes_line.h"
#include "gui/tutorials.h"
#include "ambient/ambient_behaviours.h"
#include "fx/game_effects.h"
#include "logic/interaction_context.h"
#include "logic/item_codes.h"
#include "logic/object_commands.h"
#include "logic/nav_manager.h"
#include "logic/pickup.h"
#include "logic/player_tasks.h"
#include "logic/task_manager.h"
#include "scene/click_gate.h"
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
class GameDisplay;
class Clock;
class GameStateReset;
class InputState;
class Log;
class PlayerManager;
class Random;
class Var_Stack;
class VideoBackend;
struct FrameState;
struct PlayerOptions;
struct SavedOptions;

// What the world is built from, in five small parts, each named for what
// its users read: the parts of the world take from them only what they use.

// The window the world draws in and reads the pointer from, and the display
// the window's own pointer is moved through.
struct WorldMachine {
    VideoBackend& video;
    InputState& input;
    GameDisplay& display;
};

// What nearly every part reads: time, chance, the log, this frame and the
// player's options.
struct WorldBasics {
    Clock& clock;
    Random& random;
    Log& log;
    FrameState& frame;
    PlayerOptions& options;
};

// The game's managers the world works with; made before the world, they
// outlive it (the player manager from the profiles list).
struct WorldGameParts {
    Var_Stack& vars;
    AudioMenager& audio;
    PlayerManager& players;
};

// Where the world reads its data, and where it writes the screenshots.
struct WorldFolders {
    std::filesystem::path gameDir;
    std::filesystem::path outputDir;  // the log's, the screenshots' and the settings' folder
};

// The pictures and fonts the game loaded at start-up that the world draws with.
struct WorldLooks {
    PictureOnDemand spriteMarker;  // the sparkle strips of sprites and of hotspots
    PictureOnDemand hotspotMarker;
    GuiFonts guiFonts;  // read when the GUI draws text
};

struct WorldServices {
    WorldMachine machine;
    WorldBasics basics;
    WorldGameParts game;
    WorldFolders folders;
    WorldLooks looks;
};

// What the world asks of the game that owns it.
struct WorldHooks {
    // Runs a screen with its own loop (the game pumps the input and presents
    // each frame): the mode choice, the strategy guide.
    std::function<void(ModalScreen&)> runModal;
    // The options screen's full-screen check box.
    std::function<void(int on)> setFullScreen;
    // The audio step of the scene pass.
    std::function<void()> updateAudio;
    // The game clock: the penalty of a completed level's switch, the played
    // time for the load line, the skip button's penalty.
    std::function<void()> levelPenalty;
    std::function<std::string()> playedTime;
    std::function<void()> skipPenalty;
};

// The world is also the game's controls as the rules use them (each acts on
// a part it holds or on the machine) and the scene pass's parts (what the
// pass asks while it routes a click, the layers it draws over the scene).
class GameWorld final : public GameControls, private ScenePassParts {
public:
    explicit GameWorld(const WorldServices& services);
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    // Hands the world the game's own steps (once, before LoadGui).
    void connectGame(WorldHooks hooks);
    // The diary, the notes, the tutorials, the scheduler's game state, the
    // interaction flags and the behaviours' puzzle states start over with a
    // new game.
    void addGameStateResets(GameStateReset& reset);
    // Builds the GUI from the layout files and connects the inventory bar.
    void LoadGui();
    // Reads the current profile's task list (and its hints).
    void loadTasks() { taskManager.Load(); }

    // A one-shot sound for the scene objects and the ghost.
    void playSound(const std::string& name);
    // Input poll steps that belong to the world.
    void onLeftPressed() { cursor.Click(); }
    void onEscapeHeld();
    // Posts an event to the scheduler, due now (the first frame's menu).
    void postEvent(int kind, const std::string& action) { events.AddEvent(kind, action, 0); }
    // The game frame's scene work (held item, ghost, scene pass and the
    // layers above it, cursor) and what follows the frame's update.
    void UpdateFrame();
    void AfterUpdate();
    // The end of the game frame: the due events dispatched, the designed
    // effects' fixed-rate step, the level-switch fade over everything drawn.
    void EndFrame();
    // The pointer (the hint pointer, the held item or the system pointer)
    // over everything drawn (also the scene pass's last layer).
    void DrawCursor() override;

    // A level has finished loading: the scene is up.
    bool sceneShown() const { return levels.levelLoaded == 1; }
    const std::string& currentSceneName() const { return lists.curScene.sname; }
    // Debug overlay values.
    int toStartGame() const { return levels.toStartGame; }
    std::vector<DebugSpriteRow> debugSpriteRows() const;

    // The centres of what takes a click in the scene on screen, for play
    // without a mouse: the hotspots that take clicks (a locked one only while
    // an item is in the hand: it may fit there) and the sprites a click does
    // something to (not the hidden objects: finding them is the game). None
    // while no scene is up.
    std::vector<Vec2> clickTargets() const;
    // Scrolls the inventory bar by that many slots (the controller's right stick).
    void scrollItemBar(int slots);

    // Adds the item to the inventory bar and takes it into the hand, as a
    // player would (the script command "give").
    void giveHeldItem(const std::string& code, const std::string& name);
    // The points an input script names: "hint", where the hint pointed last
    // (once per hint); "item", the bar's knob while the bar is closed, then
    // the slot of the item the hint said fits (none once it is in the hand).
    std::optional<Vec2> scriptAnchor(const std::string& name);
    // Items still in flight arrive (the game is quitting).
    void ReceiveItemsInFlight() { FinishFlyingItems(pickupCtx); }
    Inventory* inventory() const { return gui.inventory(); }
    // The diary's pages as the save file keeps them, and back (a page out of
    // the list is clamped into it).
    void writeDiaryPages(SavedOptions& out) const { qm::writeDiaryPages(diary, out); }
    void readDiaryPages(const SavedOptions& loaded) { qm::readDiaryPages(diary, loaded); }
    // What the save link reads and fills once the world is built.
    WorldSaveParts saveParts() { return {diary, gui.inventory(), taskManager, levels}; }
    // Saves the variable "LVL" for the next start (the back scene or the scene).
    void StoreSceneForQuit();

    // GameControls
    void openModeSelection() override;
    void quit() override;
    void movePointer(float x, float y) override;
    void setScreenShake(bool on) override { pass.screenShake = on ? 1 : 0; }
    void requestScreenshot() override { pass.screenshotRequested = 1; }
    // The screenshot file the frame's scene pass asked for; empty when none.
    std::string takePendingScreenshot() { return pass.takePendingScreenshot(); }
    void setGuiText(const std::string& object, const std::string& text) override;
    void hideMorphDialog() override;
    std::string currentProfileName() override;
    void StartFluid(int colour) override;
    bool h43Started() override;
    void startH43() override;

    // The names of the hooks and callbacks of the world's parts that were
    // left empty: none once the game is wired (connectGame and LoadGui done).
    std::vector<std::string> unsetHooks() const;

    // The developer's live reload: the level on screen read again from disk
    // with the layouts and the effects library, the player's progress saved
    // first and loaded back, so the player stays where they were with what
    // they had (nothing while no scene is up).
    void reloadFromDisk();
    // The files that reload reads: the level's, the layouts, the effects
    // library and the scene's branch nodes.
    std::vector<std::filesystem::path> contentFiles() const;

    // The content check reads the game as it runs: a level loaded at once, as
    // the level switch loads it (without the fade), and what was read.
    void loadLevelNow(const std::string& name) { levels.StartToLoadLevel(name); }
    const SceneLists& sceneLists() const { return lists; }
    const std::vector<Task>& taskList() const { return taskManager.tasks(); }
    const NavManager& sceneTree() const { return nav; }
    const GuiSystem& guiSystem() const { return gui; }
    const BehaviourRegistry& behaviourRegistry() const { return behaviours; }
    const PlayerNotes& notesRead() const { return notes; }

    // For tests only: the parts the game loop's tests look into or plant
    // objects in.
    SceneLists& listsForTest() { return lists; }
    PickupState& pickupForTest() { return pickup; }
    InteractionState& interactionStateForTest() { return state; }
    BehaviourHost& behaviourHostForTest() { return behaviourCtx.host; }
    const Cursor& cursorForTest() const { return cursor; }
    Cursor& hintPointerForTest() { return cursor2; }
    GuiSystem& guiForTest() { return gui; }
    const DiaryBook& diaryForTest() const { return diary; }
    Tutorials& tutorialsForTest() { return tutorials; }
    const PlayerNotes& notesForTest() const { return notes; }
    const PictureOnDemand& spriteMarkerForTest() const { return env.spriteMarker; }
    const PictureOnDemand& hotspotMarkerForTest() const { return hotspotEnv.hotspotMarker; }

private:
    // The steps of the assembly, in the order the constructor runs them
    // (each in its own file, world_<step>.cpp).
    void wireScheduler();
    void wireLevelSwitch();
    void wireScenePass();
    void wireBehaviours();
    void wireHints();
    void wireDiaryNotesTutorials();
    void wireGui();
    // ScenePassParts (world_scene_pass.cpp)
    bool CheckCode(const std::string& code) override;
    void PickupStep(Sprite& sprite) override;
    bool TakeGhostAppearance() override;
    bool IsHoldingItem() override;
    bool WindowLockedByPuzzle() override;
    bool ShowsFirstFrame(const Sprite& sprite) override;
    void SetCursorState(int state) override;
    void DrawPhiscalParticle() override;
    void RenderParticles() override;
    void UpdateTutorials() override;
    void DiaryFadeStep() override;
    void DrawGui() override;
    void UpdatePlayerNotes() override;
    void UpdateAudio() override;
    // The game's audio step (set by connectGame).
    std::function<void()> updateAudio_;

    // What the parts are built with (world_contexts.cpp, world_tasks.cpp,
    // world_behaviours.cpp).
    SceneServices makeSceneServices();
    RuleContext makeRuleContext();
    HotspotEnv makeHotspotEnv();
    BehaviourContext makeBehaviourContext();
    TaskEnv taskEnv();
    AmbientServices ambientServices();
    // The GUI object the morph dialog is drawn from (mid-screen when the
    // layouts have none).
    static constexpr const char* kMorphDialogObject = "morphing";

    // What the world was built from (WorldServices), part by part.
    WorldMachine machine;
    WorldBasics basics;
    WorldGameParts game;
    WorldFolders folders;
    WorldLooks looks;
    std::function<void(ModalScreen&)> runModal_;
    // The strategy guide's page, kept between visits.
    int guidePage = 0;
    // The behaviour types by level-file class name; each behaviour registers
    // itself here when it is built.
    BehaviourRegistry behaviours;
    std::uint64_t anchoredHint_ = 0;  // the hint a script clicked last
    PlayerProgress progress{game.players};
    StoreVariables sceneVars;
    SceneLists lists;
    EventManager events;
    SceneServices env;
    LevelData levels;
    SceneFade fade;
    ScenePass pass;

    // The GUI: the handlers hear what the widgets report.
    class Handlers final : public GuiHandlers {
    public:
        Handlers(Log& log, PickupState& pickup, AudioMenager& audio, PlayerOptions& options)
              : GuiHandlers(&log), pickup_(pickup), audio_(audio), options_(options) {}
        void HintReady() override { pickup_.lastHintTarget.clear(); }
        int RequestHint() override { return requestHint && requestHint() ? 1 : 0; }
        std::function<bool()> requestHint;
        void CloseHiddenTutorial() override {
            if (closeHiddenTutorial) closeHiddenTutorial();
        }
        std::function<void()> closeHiddenTutorial;
        // The options screen's volume sliders and check boxes.
        void OnGuiSlider(const std::string& name, float value) override;
        float GetGuiSliderValue(const std::string& name) override;
        void OnGuiCheckBox(const std::string& name, const std::string& value) override;
        std::optional<int> InitGuiCheckBox(const std::string& name) override;
        // Switches full screen on or off (set by the game).
        std::function<void(int on)> setFullScreen;
        // The menu screens' buttons and windows (once the layouts are read).
        MenuScreens* menus = nullptr;
        void OnGuiButton(const std::string& name, const std::string& parent) override;
        void AskDeleteConfirmation(int row) override;
        void MotionFinished(const std::string& name) override;
        void FadedOut(const std::string& name) override;
        void FadingOut(const std::string& name, float alpha) override;

    private:
        PickupState& pickup_;
        AudioMenager& audio_;
        PlayerOptions& options_;
    };
    Handlers guiHandlers;
    GuiContext guiCtx;
    AudioMenagerSound sound;
    PlayerNotes notes;
    DiaryBook diary;
    GameEffects effects;
    // The scene tree, read once at start-up.
    NavManager nav;
    PlayerTaskProgress taskProgress{game.players};
    Tutorials tutorials;
    InteractionState state;
    ClickGate clicks;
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
    PickupContext pickupCtx;
    // The task list and the hints; loaded with each profile.
    TaskManager taskManager;
    GuiSystem gui;
    std::unique_ptr<MenuScreens> menus;  // made by LoadGui
    AudioAmbientSound ambientSound;
    AmbientServices ambient;

    // The scene behaviours: their module state, their context and the
    // catalogue that registered them.
    PuzzleStates puzzleStates;
    PlayerMorphs morphs{game.players};
    BehaviourContext behaviourCtx;
    Catalogue catalogue;
    ImageRef morphStar;
    // The morph dialog over the GUI while it is shown, at its GUI object.
    void drawMorphDialog();
    // This frame's click while a widget under the pointer takes it (0: the
    // scene's, as usual): hidden from the scene pass, given to the GUI pass.
    int guiClick_ = 0;
};

}  // namespace qm
