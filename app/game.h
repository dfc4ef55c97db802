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
#include "app/game_save_link.h"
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

// Pictures and fonts loaded at start-up and shared by the drawing code.
struct GameAssets {
    FontRef font16, font20, font24, font26, font18, font32;
    FontRef font30;  // the diary's and the guide's page numbers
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
    // Stores the mode and applies what it sets (see PlayerOptions).
    void SetGameMode(std::int16_t mode, bool keepSparkle = false) { options_.setGameMode(mode, keepSparkle); }
    // Runs a screen with its own loop until it ends (the mode choice, the
    // strategy guide): input, the screen, the cursor, present, pace.
    void RunModal(ModalScreen& screen);
    // What the debug overlay shows this frame.
    DebugOverlayValues debugOverlayValues() const;

    std::filesystem::path outputDir() const { return sv_.outputDir.empty() ? sv_.gameDir : sv_.outputDir; }

    // The per-user folder of the profiles and saves; *note tells what was
    // ignored on the way (for the log). Resolve it before changing into the
    // game folder.
    static std::filesystem::path defaultProfileFolder(std::string* note = nullptr);

    // Set before Initialize. Where the profiles and saves live (the per-user
    // folder by default), and a line for the log about how it was found (""
    // when nothing to say).
    void setProfileFolder(std::filesystem::path folder, std::string note = {}) {
        profileFolder_ = std::move(folder);
        profileFolderNote_ = std::move(note);
    }
    // --windowed: a window whatever the profile says.
    void setForceWindowed(bool on) { forceWindowed_ = on; }
    // What reads the window's events (and a script) into the input; the
    // intro's loops call it while they own the screen. Just the window's
    // events when unset.
    void setInputPump(std::function<void()> pump) { pumpInput_ = std::move(pump); }
    void pumpInput();

    // A picture of the next presented frame is written to this file.
    void requestScreenshot(std::string path) { scriptShots_.push_back(std::move(path)); }

    // The parts the runner, the content check and the tests look at.
    GameWorld* world() { return world_.get(); }
    const GameWorld* world() const { return world_.get(); }
    PlayerManager* playerManager() { return playerManager_.get(); }
    FrameState& frame() { return frame_; }
    PlayerOptions& options() { return options_; }
    Var_Stack& vars() { return vars_; }
    const GameAssets& assets() const { return assets_; }
    MFTime& gameTime() { return gameTime_; }
    AudioMenager& audio() { return audio_; }
    GameSaveLink& saveLink() { return saveLink_; }
    int pauseState() const { return pauseState_; }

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
    // What the world is built from, and the game's own steps it is handed.
    WorldServices worldServices();
    WorldHooks worldHooks();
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
    std::filesystem::path profileFolder_;
    std::string profileFolderNote_;
    bool forceWindowed_ = false;
    std::function<void()> pumpInput_;
    // The process-wide managers, in the order the game creates them.
    FrameState frame_;
    PlayerOptions options_;  // the current profile's options and mode
    Var_Stack vars_;
    GameAssets assets_;
    MFTime gameTime_;
    AudioMenager audio_;
    GameDisplay display_;
    FPS fps_;
    GameStateReset stateReset_;
    GameSaveLink saveLink_;
    std::unique_ptr<PlayerManager> playerManager_;  // made by Initialize, before the world
    std::unique_ptr<GameWorld> world_;              // made by Initialize, once the window is open

    int introRunning_ = 0;  // the splash screens and the intro film own the screen
    int pauseState_ = 0;    // 0 active, 1 just suspended, 2 draw the pause picture, 3 shown
    int wasSuspended_ = 0;
    int lowQuality_ = 0;
    int noSoundDevice_ = 0;

    bool firstGameFrame_ = true;
    bool musicPausedForFocus_ = false;  // the window went to the background and paused the music
    bool prevMouseDown_ = false;
    // Play without a mouse (keyboard and game controller): the pointer steered
    // by the left stick, and the press of a click or an Escape made for a
    // key or a pad button, let go in the next frame.
    void playWithoutMouse(bool enterAlone, bool stepOverTargets);
    // Alt+Enter: full screen or a window, the player's choice from now on.
    void toggleDisplayMode();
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
