/*
 * Provides what the puzzles share: the entry check, the completion steps, the skip meter, the help
 * picture and the close button. EnterPuzzle starts the meter for a puzzle that is open and
 * unsolved, MFSkip::Update fills it with time, and Draw both shows it and takes the click on its
 * button. That click runs the completion registered for the scene. SkipState and HelpState carry
 * the meter and the help flag between behaviours, so other puzzle code can react to them.
 */
#include "catalogue/puzzle_common.h"

#include <algorithm>

#include "base/frame_state.h"
#include "base/player_options.h"
#include "base/log.h"
#include "ports/notes_api.h"
#include "events/event_manager.h"
#include "platform/clock.h"
#include "save/var_stack.h"
#include "scene/scene_lists.h"
#include "scene/sprite.h"

namespace qm {

namespace {

constexpr const char* kSkipNote = "Skipping a puzzle adds 15 minutes to your game time.";
constexpr float kCentreX = 600, kCentreY = 375;  // the help picture's centre

bool inside(float px, float py, float x, float y, float w, float h) {
    return px >= x && px <= x + w && py >= y && py <= y + h;
}

}  // namespace

// Adds the gate's note and the variables a completion writes to the uses the caller passed in. A
// variable named by both the gate and the completion is listed twice, as H17_Finished is for the
// pond.
BehaviourUses PuzzleUses(const PuzzleGate& gate, const Completion& done, BehaviourUses more) {
    if (gate.lockedNote) more.notes.emplace_back(gate.lockedNote);
    if (gate.completedVar) more.sets.emplace_back(gate.completedVar);
    for (const auto& [name, value] : done.vars) more.sets.push_back(name);
    return more;
}

// Runs the effects of a solved puzzle in a fixed order. The meter is stopped first, the variables
// are set before the codes, objects and commands are issued, and a scene change, if one is named,
// comes last.
void Complete(BehaviourContext& ctx, const Completion& c) {
    MFSkip::Finish(ctx);
    for (const std::string& s : c.sounds) script::play(ctx, s);
    for (const auto& [name, value] : c.vars) script::setInt(ctx, name, value);
    for (const auto& code : c.codes) script::codeEvent(ctx, code.code, code.word, code.delay);
    for (const auto& o : c.objects) script::object(ctx, o.text, o.delay);
    for (const auto& cmd : c.commands) script::command(ctx, cmd.text, cmd.delay);
    if (!c.loadScene.empty()) script::load(ctx, c.loadScene, c.loadDelay);
}

// Completed is tested before Locked, so a solved puzzle stays solved even if its unlocking
// variable is 0. A null name skips its test; a gate without names is Started.
PuzzleStage PuzzleStageOf(BehaviourContext& ctx, const PuzzleGate& gate) {
    if (gate.completedVar && script::getInt(ctx, gate.completedVar)) return PuzzleStage::Completed;
    if (gate.unlockedVar && !script::getInt(ctx, gate.unlockedVar)) return PuzzleStage::Locked;
    return PuzzleStage::Started;
}

PuzzleStage EnterPuzzle(BehaviourContext& ctx, const PuzzleGate& gate) {
    const PuzzleStage stage = PuzzleStageOf(ctx, gate);
    const SkipState& s = ctx.states.of<SkipState>();
    // Start must not be called again for a meter running in this scene: it would count from the
    // time saved at the last exit and lose what has passed since.
    if (stage == PuzzleStage::Started && (s.state == 0 || s.scene != ctx.core.lists.curScene.sname)) MFSkip::Start(ctx);
    return stage;
}

bool SkipDispatch::run(BehaviourContext& ctx, const std::string& scene) const {
    auto it = skips_.find(scene);
    if (it == skips_.end()) return false;
    it->second(ctx);
    return true;
}

// --- MFSkip ------------------------------------------------------------------

int MFSkip::fillRate(const BehaviourContext& ctx) {
    // The result is the number of milliseconds per unit of meter width. Because Update divides by
    // it, an option of 0 or less falls back to the default.
    return ctx.core.options.skipFillDivisorMs > 0 ? ctx.core.options.skipFillDivisorMs : kDefaultFillMs;
}

std::int64_t MFSkip::Start(BehaviourContext& ctx) {
    if (ctx.core.options.gameMode >= HARDCORE_MODE) return 0;
    SkipState& s = ctx.states.of<SkipState>();
    const std::int64_t now = ctx.core.clock.millis();
    const std::string& scene = ctx.core.lists.curScene.sname;
    if (scene == s.scene) {
        // Moving the start back by the time already spent lets the meter go on where it stopped:
        // with 40000 ms spent and the clock at 100000, it starts at 60000. Another scene starts
        // from zero.
        s.start = now - s.spent;
    } else {
        s.scene = scene;
        s.spent = 0;
        s.state = 0;
        s.start = now;
    }
    s.state = 1;
    return s.start;
}

// Stops the meter and hides its sprite, if the scene has one. With state at 0, OnLevelEnded does
// not update the time spent.
void MFSkip::Finish(BehaviourContext& ctx) {
    SkipState& s = ctx.states.of<SkipState>();
    s.state = 0;
    if (MFSkip* skip = FindBehaviour<MFSkip>(ctx)) {
        if (Sprite* o = skip->owner()) o->visible = 0;
    }
}

int MFSkip::OnLevelLoaded() {
    SkipState& s = ctx_.states.of<SkipState>();
    s.hoverNoted = false;
    mDown = 1;
    fill = script::loadImage(ctx_, "data/images/SkipFillColor.png");
    eff = script::loadStrip(ctx_, "data/images/SkipEff.png", 64, 128, 32);
    if (Sprite* o = owner()) {
        x = o->position.x - 248;
        y = o->position.y - 17;
        o->visible = 0;
    }
    w = 1;
    h = 30;
    return 0;
}

int MFSkip::Update() {
    Sprite* o = owner();
    SkipState& s = ctx_.states.of<SkipState>();
    if (ctx_.core.options.gameMode >= HARDCORE_MODE || s.state == 0) {
        if (o) o->visible = 0;
        return 0;
    }
    const std::int64_t t = now();
    if (t - t1 > 32) {
        t1 = t;
        frm = frm >= 31 ? 0 : frm + 1;
    }
    if (s.state == 1) {
        if (o) o->visible = 1;
        // The division works on integers, so the bar grows in whole units: at 1000 ms per unit,
        // 90500 ms give 90. At full width state 2 ends the filling and turns the label into a
        // button.
        w = static_cast<float>((t - s.start) / fillRate(ctx_));
        if (w >= kFullWidth) {
            w = kFullWidth;
            s.state = 2;
        }
    }
    Draw();
    return 0;
}

void MFSkip::Draw() {
    // Limits drawing and the click test to once per frame, even when Update runs more often.
    if (f1 == ctx_.core.frame.frameCounter) return;
    f1 = ctx_.core.frame.frameCounter;
    SkipState& s = ctx_.states.of<SkipState>();
    if (s.state == 0) return;
    Graphics& g = ctx_.show.graphics;
    g.setScale(1, 1);
    g.setRotation(0);
    if (ctx_.show.font20) g.setFont(ctx_.show.font20);
    g.setColour(0, 0, 0);
    g.setAlpha(0.6f);
    g.drawRect(x, y, 495, h);
    g.setColour(255, 255, 255);
    if (fill && w > 0) {
        g.setAlpha(0.8f);
        g.drawImageRect(*fill, x, y, w, h);
    }
    g.setAlpha(1);
    if (s.state == 2) {
        const FrameState& f = ctx_.core.frame;
        const bool over = inside(f.mouseX, f.mouseY, x + kFullWidth, y, kButtonWidth, 30);
        if (over && f.mouseHit) {
            useSkip();
            return;
        }
        // The note is shown when the pointer comes onto the button, not on each frame it rests
        // there. hoverNoted follows the pointer, so leaving and returning shows it again.
        if (over && !s.hoverNoted) ctx_.show.notes.showText2(kSkipNote);
        s.hoverNoted = over;
    } else {
        if (eff) g.drawImageRect(*eff, x + w - 24, y - 22, 40, 70, frm);
        g.setAlpha(0.4f);
    }
    g.drawText("SKIP", x + 435, y + 4);
    g.setAlpha(1);
}

HintAnswer MFSkip::hint() {
    const SkipState& s = ctx_.states.of<SkipState>();
    if (s.state != 2 || s.scene != sceneName()) return {HintAnswer::Kind::NothingNow, {}};
    return {HintAnswer::Kind::At, {x + kFullWidth + kButtonWidth / 2, y + h / 2}};
}

void MFSkip::useSkip() {
    SkipState& s = ctx_.states.of<SkipState>();
    const std::string scene = sceneName();
    if (!dispatch_.run(ctx_, scene)) ctx_.core.log.line("Skip - no puzzle to complete in " + scene);
    if (ctx_.host.SkipPenalty) ctx_.host.SkipPenalty();
    // The completion may have stopped the meter through Complete already. Doing it here too covers
    // a scene that has none registered.
    s.state = 0;
    if (Sprite* o = owner()) o->visible = 0;
}

int MFSkip::OnLevelEnded() {
    SkipState& s = ctx_.states.of<SkipState>();
    // Only a running meter of this scene keeps its time: a scene whose
    // puzzle never started must not count the time away as time spent.
    if (s.state != 0 && s.scene == sceneName()) s.spent = now() - s.start;
    s.state = 0;
    fill.reset();
    return 0;
}

// --- Help ------------------------------------------------------------------------

int Help::OnLevelLoaded() {
    _help = ctx_.show.graphics.loadImage(
        (ctx_.core.gameDir / ("data/gui/images/help/" + sceneName() + "Help.png")).string());
    if (_help) {
        w = static_cast<float>(_help->width);
        h = static_cast<float>(_help->height);
    } else {
        ctx_.core.log.line("Help - no help picture for " + sceneName());
    }
    mDown = 1;
    ctx_.states.of<HelpState>().shown = 0;
    return 0;
}

int Help::Update() {
    HelpState& s = ctx_.states.of<HelpState>();
    const std::int64_t t = now();
    if (mState) {
        mState = 0;
        if (!visible) {
            visible = 1;
            s.shown = 1;
            // Together with the 100 ms in the test below, this keeps the picture open for at least
            // 600 ms, so the click that opened it cannot close it. Opened at 1000, it can close
            // from 1600 on.
            T2 = t + 500;
            ctx_.core.log.line("help");
            return 0;
        }
    }
    if (visible && mStateScene && t - T2 >= 100) {
        const FrameState& f = ctx_.core.frame;
        // A click on the picture leaves it open and one beside it closes it. When no picture was
        // loaded, a click anywhere closes the help, so the shared flag does not stay set.
        if (!inside(f.mouseX, f.mouseY, kCentreX - w / 2, kCentreY - h / 2, w, h) || !_help) {
            visible = 0;
            s.shown = 0;
        }
    }
    _alpha = visible ? std::min(1.0f, _alpha + 0.05f) : std::max(0.0f, _alpha - 0.02f);
    return 0;
}

int Help::LateUpdate() {
    if (!visible || !_help) return 0;
    Graphics& g = ctx_.show.graphics;
    g.setScale(1, 1);
    g.setRotation(0);
    g.setColour(255, 255, 255);
    g.setAlpha(_alpha);
    g.drawImageRect(*_help, kCentreX - w / 2, kCentreY - h / 2, w, h);
    g.setAlpha(1);
    return 0;
}

int Help::OnLevelEnded() {
    visible = 0;
    // Other behaviours read this flag; the pond ignores clicks on its fish and gives no hint while
    // it is set.
    ctx_.states.of<HelpState>().shown = 0;
    return 0;
}

// --- XButton ---------------------------------------------------------------------

int XButton::OnLevelLoaded() {
    mDown = 1;
    return 0;
}

int XButton::Update() {
    Sprite* o = owner();
    FrameState& f = ctx_.core.frame;
    const std::int64_t t = now();
    // One time stamp with the cursor code: both change the pointer.
    if (!o || t - f.cursorTime <= 32) return 0;
    // A press takes precedence over hovering. Both store the time in the shared stamp, so the next
    // change has to wait until more than 32 ms have passed.
    if (mState) {
        mState = 0;
        f.cursorTime = t;
        o->imageMap.blendColor = "255 0 0 1";
        if (ctx_.host.CloseButtonPressed) ctx_.host.CloseButtonPressed();
        script::command(ctx_, "CloseWin");
    } else if (mOver) {
        // The flag is used up here, so a later pass that finds it still clear knows the pointer
        // has left and can restore the tint and the cursor.
        mOver = 0;
        f.cursorTime = t;
        o->imageMap.blendColor = "255 5 0 0.7";
        if (ctx_.host.SetCursorState) ctx_.host.SetCursorState(1);
        tinted_ = true;
    } else if (tinted_ && ctx_.host.CursorState && ctx_.host.CursorState() == 1) {
        // Only the hand this button asked for: a hotspot's hand is left alone.
        if (ctx_.host.SetCursorState) ctx_.host.SetCursorState(0);
        o->imageMap.blendColor = "255 255 255 1.0";
        tinted_ = false;
    }
    return 0;
}

}  // namespace qm
