// Everything the item-code rules, the object and named commands and the level
// hooks reach, in parts: the core (the scheduler, the variables, the progress,
// the scene lists, the log), what the rules show and play (sound, notes,
// diary, effects, hints, tutorials), the player's hand (the held item, the
// inventory, the click gate), and the game's own controls. The game's world
// builds one RuleContext from its members; tests build one from fresh fakes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ports/attached_effect.h"
#include "scene/click_gate.h"

namespace qm {

class Clock;
class Cursor;
class DiaryApi;
class EffectsApi;
class EventManager;
class GhostKeeper;
class HintsApi;
class InteractionProgress;
class InventoryApi;
class Log;
class MouseHolder;
class NavManager;
class NotesApi;
class TutorialsApi;
class Var_Stack;
struct FrameState;
struct PlayerOptions;
struct SceneLists;

// Sound by name, as the rules use it. The audio manager implements it
// (logic/audio_sound_port.h).
class SoundPort {
public:
    virtual ~SoundPort() = default;
    virtual void PlaySnd(const std::string& name, float fadeStep, int restart) = 0;
    virtual void StopSnd(const std::string& name, float fade) = 0;
    virtual void setVol(const std::string& name, float volume, float fadeStep) = 0;
    virtual void setPan(const std::string& name, float pan) = 0;
    // Playback speed (1 the recorded pitch).
    virtual void setRate(const std::string& name, float rate) = 0;
    virtual void StopAllSounds() = 0;
    virtual void PlayMusicGroup(int group, const std::string& avoid) = 0;
    virtual void FadeInMusic(const std::string& name, float speed) = 0;
};

// Keeps every call as one line: "PlaySnd LockDoor", "StopSnd H0_ambient", ...
class RecordingSound final : public SoundPort {
public:
    void PlaySnd(const std::string& name, float, int) override { calls.push_back("PlaySnd " + name); }
    void StopSnd(const std::string& name, float) override { calls.push_back("StopSnd " + name); }
    void setVol(const std::string& name, float volume, float) override {
        calls.push_back("setVol " + name + " " + std::to_string(volume).substr(0, 4));
    }
    void setPan(const std::string& name, float) override { calls.push_back("setPan " + name); }
    void setRate(const std::string& name, float rate) override {
        calls.push_back("setRate " + name + " " + std::to_string(rate).substr(0, 4));
    }
    void StopAllSounds() override { calls.push_back("StopAllSounds"); }
    void PlayMusicGroup(int group, const std::string& avoid) override {
        calls.push_back("PlayMusicGroup " + std::to_string(group) + " " + avoid);
    }
    void FadeInMusic(const std::string& name, float) override { calls.push_back("FadeInMusic " + name); }

    std::vector<std::string> calls;
};

// The game's own controls the rules use, owned by the game core, the menu
// screens and the puzzles. The game implements every one; tests record them.
class GameControls {
public:
    virtual ~GameControls() = default;
    virtual void openModeSelection() = 0;
    virtual void quit() = 0;
    virtual void movePointer(float x, float y) = 0;
    virtual void setScreenShake(bool on) = 0;
    virtual void requestScreenshot() = 0;
    virtual void setGuiText(const std::string& object, const std::string& text) = 0;
    virtual void hideMorphDialog() = 0;
    // The profile on the profiles list that is playing.
    virtual std::string currentProfileName() = 0;
    // Puzzle behaviours: the colour-fluid puzzle; the floor of scene H43,
    // which the H42 scare opens and starts once.
    virtual void StartFluid(int colour) = 0;
    virtual bool h43Started() = 0;
    virtual void startH43() = 0;
};

// The few process-wide flags this part of the game owns.
struct InteractionState {
    int hudVisible = 0;
    int rainOn = 0;
    std::shared_ptr<AttachedEffect> rainEffect;
    std::shared_ptr<AttachedEffect> smokeEffect;  // "LetItSmokeOn"
    std::shared_ptr<AttachedEffect> fireSmoke;    // "H4SmokeOn": the lit fireplace's smoke
    int tutorialStage = 0;
    int frontLight = 0;  // the first scene's front light is on (the fuse box is mended)
    int diaryOpened = 0;
    // The close-up's close button has started closing it ("CloseWin2" then
    // does nothing); the button sets it, every level load clears it
    // (OnLevelLoadStart).
    int closeButtonClosing = 0;
    int frigoRunning = 0;     // "frigoStart" runs once until "frigoOff"
    int fireSoundPlayed = 0;  // "FireOn" plays its sound the first time only
    // The scene the last level change left, cut at "-". The options screen's
    // level is never a back scene, so this is how the menu knows the player
    // comes back from it.
    std::string sceneLeft;
};

// What every rule reaches: the scheduler, the variables, the progress, the
// scene lists, the log, the frame, time, the options and the rules' own flags.
struct RuleCore {
    EventManager& events;
    Var_Stack& vars;
    InteractionProgress& progress;
    SceneLists& lists;
    Log& log;
    FrameState& frame;
    const Clock& clock;
    const PlayerOptions& options;
    InteractionState& state;
    std::filesystem::path gameDir;  // data/levels lives here
};

// What the rules show and play: sound, the notes line, the diary, the
// particle effects, the hints, the tutorials, the ghost and the hint pointer.
struct RulePresentation {
    SoundPort& sound;
    NotesApi& notes;
    DiaryApi& diary;
    EffectsApi& effects;
    HintsApi& hints;
    TutorialsApi* tutorials = nullptr;  // may be absent
    GhostKeeper* ghost = nullptr;       // may be absent
    Cursor* hintPointer = nullptr;      // may be absent
};

// The player's hand: the held item, the inventory bar and whether hotspots
// take clicks.
struct RuleHand {
    MouseHolder& holder;
    ClickGate& clicks;
    InventoryApi* inventory = nullptr;  // may be absent
};

struct RuleContext {
    RuleCore core;
    RulePresentation show;
    RuleHand hand;
    GameControls& controls;
    const NavManager* nav = nullptr;  // the scene tree; absent: no parents
};

}  // namespace qm
