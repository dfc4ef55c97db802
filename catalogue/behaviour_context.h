// What the catalogue's behaviours reach, in three parts: the core (log, time
// and chance, frame state, scheduler, variables, scene lists), what they show
// and play (drawing, sound, notes, diary, effects, tutorials), and the
// player's morphing list, the puzzles' states and the few game controls that
// belong to the game core (the skip penalty, the morph dialog, the strategy
// guide). The game's world builds one from its members; tests build one from
// fresh fakes.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "catalogue/puzzle_states.h"
#include "platform/graphics.h"

namespace qm {

class Clock;
class DiaryApi;
class EffectsApi;
class EventManager;
class Log;
class NotesApi;
class Random;
class SoundPort;
class TutorialsApi;
class Var_Stack;
struct PlayerOptions;
struct FrameState;
struct SceneLists;

// The player's morphing objects: the ones the levels hold and the ones the
// current player has not found yet.
class MorphProgress {
public:
    virtual ~MorphProgress() = default;
    virtual bool isMorphing(const std::string& name) const = 0;
    virtual void removeMorphing(const std::string& name) = 0;
    // Every morphing object of the game's levels.
    virtual int total() const = 0;
    // How many of those the player has found.
    virtual int found() const = 0;
};

// Controls owned by the game core and the GUI; unset ones do nothing.
struct BehaviourHost {
    std::function<void()> SkipPenalty;      // the game clock's skip penalty
    std::function<void()> ShowMorphDialog;  // the "morphing" GUI object
    std::function<void()> OpenStrategyGuide;
    std::function<void(int state)> SetCursorState;  // 0 arrow, 1 hand
    std::function<int()> CursorState;
    // The close-up's close button has started closing it (the game's flag,
    // cleared by the next level load).
    std::function<void()> CloseButtonPressed;
};

// What every behaviour reaches: the log, time and chance, the frame state,
// the scheduler, the variable store and the scene lists.
struct BehaviourCore {
    Log& log;
    const Clock& clock;
    Random& random;
    FrameState& frame;
    const PlayerOptions& options;  // the difficulty mode's meters
    EventManager& events;
    Var_Stack& vars;
    SceneLists& lists;
    std::filesystem::path gameDir;  // data/ lives here
};

// What a behaviour shows and plays: drawing and its font, sound, the notes
// line, the diary, the particle effects and the tutorials.
struct BehaviourPresentation {
    Graphics& graphics;
    SoundPort& sound;
    NotesApi& notes;
    DiaryApi& diary;
    EffectsApi& effects;
    TutorialsApi* tutorials = nullptr;  // may be absent
    FontRef font20;                     // "data/fonts/times.ttf" at 20 px (may be null)
};

struct BehaviourContext {
    BehaviourCore core;
    BehaviourPresentation show;
    MorphProgress& morphs;
    PuzzleStates& states;
    BehaviourHost host;
};

}  // namespace qm
