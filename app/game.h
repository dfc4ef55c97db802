// The game's spine: start-up in a fixed order, one pass of the frame loop
// with its pause states, the per-frame input poll, one game frame, and the
// orderly quit. Everything the game uses from the machine comes in through
// PlatformServices; nothing here is global.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/audio_menager.h"
#include "core/pointer_navigation.h"
#include "core/display_modes.h"
#include "core/file_stamps.h"
#include "base/frame_state.h"
#include "base/player_options.h"
#include "core/game_clock.h"
#include "app/world.h"
#include "platform/graphics.h"
#include "platform/picture_on_demand.h"
#include "save/game_state_reset.h"
#include "save/player_manager.h"
#include "save/var_stack.h"

namespace qm {

class AudioDriver;
class Clock;
class InputState;
class Log;
class Random;
class TextEntry;
class VideoBackend;

struct PlatformServices {
    VideoBackend& video;
    InputState& input;
    Clock& clock;
    Random& random;
    Log& log;
    AudioDriver& audioDriver;
    // The game folder: data/ and localised/ live here. Every file of the
    // game is found from it, never from the process's working directory.
    std::filesystem::path gameDir = std::filesystem::current_path();
    // Where the game writes what is not player data and reads the developer
    // settings: "log.txt", "screenShots/", "debug.dbg". Empty: the game folder.
    std::filesystem::path outputDir{};
};

class Game;

// What the save code needs from the running game: the live options, the
// played time and the morphing counter. The diary and the inventory bar live
// in the world, which is built only after the profile has loaded (once the
// window is open and the intro has played): what the save holds for them is
// kept here until the world is ready, any save meanwhile writes what is kept,
// and the world gets it when it is ready. Every part of the save that lives
// in a later-built object takes this one path.
class GameSaveLink final : public SaveLink {
public:
    explicit GameSaveLink(Game& game) : game_(game) {}
    SavedOptions liveOptions() const override;
    void applyOptions(const SavedOptions& loaded) override;
    void profileLoaded() override;
    std::vector<InventoryEntry> inventoryItems() const override;
    void addInventoryItemSilently(const InventoryEntry& item) override;
    void clearInventory() override;
    // The world and its GUI are built: what was kept for them goes in.
    void worldReady();
    // A new profile: nothing kept for the one before survives.
    void forgetKept();

private:
    // The world, once it is ready to own its part of the save.
    GameWorld* world() const;
    Inventory* bar() const;

    Game& game_;
    bool worldReady_ = false;
    // Read from the save before their owners were ready.
    SavedOptions keptDiary_;  // CurrentPage, UnlockedPage, CurrentPoemPage, PageList
    std::vector<InventoryEntry> keptItems_;
};

// The game's own controls as the rules and commands use them.
class GameControlsImpl final : public GameControls {
public:
    explicit GameControlsImpl(Game& game) : game_(game) {}
    void quit() override;
    void movePointer(float x, float y) override;
    void setScreenShake(bool on) override;
    void requestScreenshot() override;
    void hideMorphDialog() override;
    void openModeSelection() override;
    void setGuiText(const std::string& object, const std::string& text) override;
    std::string currentProfileName() override;
    void StartFluid(int colour) override;
    bool h43Started() override;
    void startH43() override;

private:
    Game& game_;
};

// Pictures and fonts loaded at start-up and shared by the drawing code.
struct GameAssets {
    FontRef font16, font20, font24, font26, font18, font32;
    FontRef font30;  // the diary's page number
    // Loaded when first drawn.
    PictureOnDemand starImage;
    PictureOnDemand pauseImage;
    PictureOnDemand spriteMarker;   // the sparkle strip drawn by sprites
    PictureOnDemand hotspotMarker;  // the same strip, loaded again for the hotspots
};

class Game {
public:
    static constexpr const char* kTitle = "Quillmere";

    explicit Game(PlatformServices services);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Makes the game and runs Initialize on it.
    static std::unique_ptr<Game> Create(PlatformServices services);

    void Initialize();
    // One pass of the frame loop (update, draw and present, or the pause).
    void LoopPass();
    bool terminateRequested() const;
    void UpdateGame();
    void PollInput();
    void QuitGame();
    // Stores the mode and applies what it sets. keepSparkle: a loaded
    // profile keeps the sparkle option its player chose on the options
    // screen; only choosing the mode forces it.
    void SetGameMode(std::int16_t mode, bool keepSparkle = false);
    // Runs a screen with its own loop until it ends (the mode choice, the
    // strategy guide): input, the screen, the cursor, present, pace.
    void RunModal(ModalScreen& screen);
    void InitMorphingCounter();
    // What the debug overlay shows this frame.
    DebugOverlayValues debugOverlayValues() const;

    PlatformServices& services() { return sv_; }
    std::filesystem::path outputDir() const { return sv_.outputDir.empty() ? sv_.gameDir : sv_.outputDir; }

    // The per-user folder of the profiles and saves; *note tells what was
    // ignored on the way (for the log). Resolve it before changing into the
    // game folder.
    static std::filesystem::path defaultProfileFolder(std::string* note = nullptr);
    // Where the profiles and saves live (the per-user folder by default), and
    // a line for the log about how it was found ("" when nothing to say).
    std::filesystem::path profileFolder;
    std::string profileFolderNote;

    // Reads the window's events (and a script) into the input; the intro's
    // loops call it while they own the screen. Just the window's events
    // when unset.
    std::function<void()> pumpInput;

    // A picture of the next presented frame is written to this file.
    void requestScreenshot(std::string path) { scriptShots_.push_back(std::move(path)); }

    // The process-wide managers, in the order the game creates them.
    FrameState frame;
    PlayerOptions options;  // the current profile's options and mode
    Var_Stack vars;
    GameAssets assets;
    MFTime gameTime;
    AudioMenager audio;
    GameDisplay display;
    FPS fps;
    GameStateReset stateReset;
    GameSaveLink saveLink{*this};
    std::unique_ptr<PlayerManager> playerManager;  // made by Initialize
    GameControlsImpl controls{*this};
    std::unique_ptr<GameWorld> world;  // made by Initialize, once the window is open

    int introRunning = 0;  // the splash screens and the intro film own the screen
    int pauseState = 0;    // 0 active, 1 just suspended, 2 draw the pause picture, 3 shown
    int wasSuspended = 0;
    int lowQuality = 0;
    int morphingCounter = 0;
    int noSoundDevice = 0;
    bool forceWindowed = false;  // --windowed: a window whatever the profile says
    // In a --windowed run, the profile's own full-screen choice: the saves
    // keep it, until the player switches the mode during the run.
    std::optional<int> profileFullScreen;

    // The speed test's loop bound: the verdict is the same once reached.
    static constexpr std::int64_t kSpeedTestThreshold = 48'000'000;
    // Debug mode: how often the scene's files are looked at for a change.
    static constexpr std::int64_t kContentLookMs = 500;

private:
    void loadAssets();
    void runSpeedTest();
    // The splashes and the intro video; false when the program was asked
    // to close meanwhile.
    bool runIntro();
    void presentFrame();  // with the screenshots asked for
    void drawPausePicture();
    void pace();
    void drawDebugOverlay();
    void updateAudio();  // also where a suspension moves the pause state on
    // Debug mode: the scene is read again from disk on the reload key, or
    // when one of its files was saved (looked at twice a second).
    void watchContent(bool reloadKey);
    FileStamps contentStamps_;
    std::string watchedScene_;
    std::int64_t nextContentLook_ = 0;

    PlatformServices sv_;
    bool firstGameFrame_ = true;
    bool musicPausedForFocus_ = false;  // the window went to the background and paused the music
    bool prevMouseDown_ = false;
    // Play without a mouse (keyboard and game controller): the pointer steered
    // by the left stick, and the press of a click or an Escape made for a
    // key or a pad button, let go in the next frame.
    void playWithoutMouse(bool enterAlone, bool stepOverTargets);
    StickPointer stickPointer_;
    bool madeClick_ = false, madeEscape_ = false, stickMoved_ = false;
    std::int64_t lastPollMs_ = -1, nextBarScrollAt_ = 0;
    // A screen with its own loop ran inside this frame: the rest of the
    // frame was drawn over its last picture, so the frame is not shown.
    bool modalRanThisFrame_ = false;
    std::int64_t nextFrameAt_ = 0;
    // Where typed keys go while a name is typed on the profiles screen.
    std::unique_ptr<TextEntry> nameEntry_;
    std::vector<std::string> scriptShots_;
};

}  // namespace qm
