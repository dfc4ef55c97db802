// What the puzzles share: the completion routine, the skip meter (MFSkip)
// with its dispatch by scene, the help picture (Help) and the back button of
// close-ups (XButton).
//
// A puzzle's life: locked (its scene shows a note on clicks) -> started
// (Start: the skip meter fills) -> solved or skipped (its completion routine:
// stored, lock finished, scene left) -> completed (later visits restore the
// solved look from the stored variables).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "catalogue/scene_behaviour.h"
#include "behaviours/class_registry.h"

namespace qm {

// A puzzle's completion routine as data, run in this order: the skip meter
// is finished, the sounds play ("sucess" first by convention), the variables
// are stored, the code events and the object commands are posted, and the
// puzzle is left (a named command such as "CloseWin" or a level load).
struct Completion {
    struct Timed {
        std::string text;
        int delay = 0;
    };
    struct Code {
        std::string code, word;
        int delay = 0;
    };
    std::vector<std::string> sounds;
    std::vector<std::pair<std::string, int>> vars;
    std::vector<Code> codes;
    std::vector<Timed> objects;
    std::vector<Timed> commands;  // named commands ("CloseWin", "W2_Done")
    std::string loadScene;        // "LOAD:" + this (kind 9) when not empty
    int loadDelay = 1000;
};
void Complete(BehaviourContext& ctx, const Completion& c);

// Whether a puzzle scene is playable, and where its progress is stored.
struct PuzzleGate {
    const char* unlockedVar;   // null: playable from the start
    const char* completedVar;  // set by its completion routine
    const char* lockedNote;    // shown on clicks while locked
};
// A puzzle playable from the start that keeps its progress in its own state.
inline constexpr PuzzleGate kOpenGate{nullptr, nullptr, nullptr};
// What a puzzle names through its gate and its completion routine (the
// locked note, the variables stored), with what its type names besides.
BehaviourUses PuzzleUses(const PuzzleGate& gate, const Completion& done, BehaviourUses more = {});
enum class PuzzleStage { Locked, Started, Completed };
// The puzzle's stage on entering its scene; a playable one starts the skip
// meter (once per visit, whichever of its objects asks first).
PuzzleStage EnterPuzzle(BehaviourContext& ctx, const PuzzleGate& gate);
// The stage without side effects.
PuzzleStage PuzzleStageOf(BehaviourContext& ctx, const PuzzleGate& gate);

// The skip button's module state.
struct SkipState {
    std::string scene;  // the puzzle scene the meter belongs to
    int state = 0;      // 0 hidden, 1 filling, 2 ready
    std::int64_t start = 0;
    std::int64_t spent = 0;   // time already spent in the puzzle
    bool hoverNoted = false;  // the penalty note shown for this hover
};

// The puzzles' completion routines by scene short name (the skip dispatch).
class SkipDispatch {
public:
    void add(const std::string& scene, std::function<void(BehaviourContext&)> skip) { skips_[scene] = std::move(skip); }
    // Runs the puzzle of that scene; false when it has none.
    bool run(BehaviourContext& ctx, const std::string& scene) const;
    bool has(const std::string& scene) const { return skips_.count(scene) != 0; }

private:
    std::map<std::string, std::function<void(BehaviourContext&)>> skips_;
};

class MFSkip : public SceneBehaviour {
public:
    static constexpr int kFullWidth = 420;
    static constexpr float kButtonWidth = 80;   // the button right of the full meter
    static constexpr int kDefaultFillMs = 360;  // before a mode is chosen

    MFSkip(BehaviourContext& ctx, const SkipDispatch& dispatch) : SceneBehaviour(ctx), dispatch_(dispatch) {}

    // The puzzle became playable: the meter fills (modes below 3); returns
    // the start time, or 0 in mode 3. Coming back to the same puzzle resumes.
    static std::int64_t Start(BehaviourContext& ctx);
    // Hides the meter (the puzzle is done).
    static void Finish(BehaviourContext& ctx);
    // Milliseconds per pixel of the meter in the current mode.
    static int fillRate(const BehaviourContext& ctx);

    int OnLevelLoaded() override;
    int Update() override;
    int OnLevelEnded() override;
    // The skip button once the meter is full; nothing before.
    HintAnswer hint() override;

    std::int32_t timer = 0;
    ImageRef fill, eff;
    float x = 0, y = 0, w = 1, h = 30;
    std::int32_t f1 = -1;
    std::int64_t t1 = 0;
    std::int32_t frm = 0;

private:
    void Draw();
    void useSkip();
    const SkipDispatch& dispatch_;
};

struct HelpState {
    int shown = 0;  // while set, clicks do not close the close-up
};

class Help : public SceneBehaviour {
public:
    using SceneBehaviour::SceneBehaviour;
    int OnLevelLoaded() override;
    int Update() override;
    int LateUpdate() override;
    int OnLevelEnded() override;

    ImageRef _help;
    std::int32_t visible = 0;
    float w = 0, h = 0;
    std::int64_t T1 = 0, T2 = 0;
    float _alpha = 0;
};

class XButton : public SceneBehaviour {
public:
    using SceneBehaviour::SceneBehaviour;
    int OnLevelLoaded() override;
    int Update() override;

    std::int64_t t1 = 0;

private:
    bool tinted_ = false;
};

}  // namespace qm
