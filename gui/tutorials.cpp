/*
 * Runs the tutorial pictures as a small state machine. Start makes the run active, and until then
 * Load, Unload and Update leave the current step alone. Load records a step as done and begins its
 * fade-in, Unload turns the fade around, and Update moves the alpha, draws, and drops the step
 * once it has faded out. The fields a and st carry the fade between these calls.
 */
#include "gui/tutorials.h"

#include <algorithm>

#include "base/frame_state.h"
#include "base/log.h"
#include "base/text.h"
#include "gui/gui_context.h"
#include "logic/scene_roles.h"
#include "platform/clock.h"
#include "ports/effects_api.h"
#include "save/var_stack.h"

namespace qm {

namespace {
constexpr std::int64_t kTutorialFadeTickMs = 32;
constexpr float kLinkX = 980, kLinkY = 80, kLinkW = 160, kLinkH = 30;
constexpr const char* kDoneVariable = "TutorialsDone";
constexpr const char* kStateVariable = "TutorialsState";
}  // namespace

const std::vector<TutorialStep>& tutorialSteps() {
    static const std::vector<TutorialStep> steps = {
        {"Diary", 64, 670},     {"Hidden", 1130, 666},  {"Item", 699, 651},    {"Magnifier", 820, 600},
        {"Morphing", 448, 100}, {"Sparkles", 848, 465}, {"UseItem", 600, 540}, {"Walk", 657, 510},
    };
    return steps;
}

Tutorials::Tutorials(GuiContext& ctx, Var_Stack& vars, EffectsApi& effects, std::filesystem::path gameDir)
      : ctx_(ctx), vars_(vars), effects_(effects), gameDir_(std::move(gameDir)) {}

std::optional<std::string> Tutorials::stepShowing() const {
    if (step_ == "Null") return std::nullopt;
    return step_;
}

// Compares whole names, so a saved "UseItem" does not count as "Item".
bool Tutorials::done(const std::string& step) const {
    for (const std::string& s : split(vars_.LoadString(kDoneVariable), ','))
        if (s == step) return true;
    return false;
}

void Tutorials::Start() { state_ = 1; }

void Tutorials::Load(const std::string& step) {
    if (!active()) return;
    // The refused step is not recorded as done, so it can be asked for again later.
    if (step_ != "Null" && st > 0 && a < 1) return;  // the shown one is still fading in
    if (step_ != "Null" && st < 0) dropStep();       // fading out: gone at once
    // A step name becomes part of a file name and of the saved list.
    if (step.empty() || step.find_first_of(",/\\.:") != std::string::npos || done(step)) return;
    const std::string list = vars_.LoadString(kDoneVariable);
    // Saved before the picture is loaded, so a step counts as shown even if its file is missing.
    // "Item" followed by "Walk" is stored as "Item,Walk".
    vars_.SaveString(kDoneVariable, list.empty() ? step : list + "," + step);
    a = 0;
    st = 0.05f;
    step_ = step;
    stepScene_.clear();
    ctx_.log.console("tutorial step " + step);
    picture_ = ctx_.graphics.loadImage((gameDir_ / "data" / "gui" / "images" / "tutorials" / (step + ".png")).string());
    if (!picture_) ctx_.log.line("Error - Can't load tutorial images : " + step);
    Hint(step);
}

void Tutorials::Unload(const std::string& step) {
    // "Null" closes whatever step is showing. The picture fades out through Update, while the
    // marker goes at once.
    if (active() && step_ != "Null" && (step == "Null" || step == step_)) st = -0.1f;
    dropMarker();
}

void Tutorials::clearStep() {
    dropStep();
    dropMarker();
}

void Tutorials::SkipTutorials() {
    clearStep();
    state_ = 2;
    vars_.SaveInt(kStateVariable, 2);
}

void Tutorials::Reset() {
    clearStep();
    state_ = 0;
    a = 0;
    st = 0.02f;
}

void Tutorials::Hint(const std::string& step) {
    ctx_.PlaySnd("hint1", 1.0f, 1);
    dropMarker();
    float x = 0, y = 0;
    // A name that is not in the table leaves the marker at (0, 0).
    for (const TutorialStep& s : tutorialSteps()) {
        if (step == s.name) x = s.x, y = s.y;
    }
    marker_ = effects_.CreateEffect("hint1", x, y, 64, 64, 1);
}

void Tutorials::dropMarker() {
    // Releasing a shared pointer does not end an effect that others still hold, so it is destroyed
    // explicitly.
    if (marker_) marker_->destroy();
    marker_.reset();
}

void Tutorials::dropStep() {
    step_ = "Null";
    stepScene_.clear();
    picture_.reset();
    a = 0;
}

void Tutorials::Update(const std::string& sceneName) {
    if (sceneName == sceneRoles().mainMenu || !active()) return;
    const std::int64_t now = ctx_.clock.millis();
    if (now - fadeTime_ > kTutorialFadeTickMs) {
        fadeTime_ = now;
        // This ticks even when no step is set, so Load has to put a back to 0. The clamp lets the
        // fade-out test below reach exactly 0.
        a = std::clamp(a + st, 0.0f, 1.0f);
    }
    if (step_ == "Null") return;
    if (stepScene_.empty()) stepScene_ = sceneName;
    // Away from its scene the step is not drawn, but fades and ends as ever.
    const bool here = sceneName == stepScene_;
    Graphics& g = ctx_.graphics;
    FrameState& f = ctx_.frame;
    const bool overLink =
        here && f.mouseX >= kLinkX && f.mouseX <= kLinkX + kLinkW && f.mouseY >= kLinkY && f.mouseY <= kLinkY + kLinkH;
    if (overLink && f.mouseHit) {
        f.mouseHit = 0;  // the click is the link's, not the scene's
        SkipTutorials();
        return;
    }
    if (st < 0 && a <= 0) {
        dropStep();
        return;
    }
    if (!here) return;
    g.setColour(255, 255, 255);
    g.setAlpha(a);
    if (picture_) g.drawImageRect(*picture_, 0, 0, 1200, 750, 0);
    g.setFont(ctx_.fonts.ho);
    g.setColour(0, 0, 0);
    g.drawText("[ Skip Tutorials ]", 992, 87);
    if (overLink) g.setColour(255, 60, 40);
    else g.setColour(255, 255, 255);
    g.drawText("[ Skip Tutorials ]", 990, 85);
    // Colour and alpha go back to neutral so that later drawing is not tinted or faded.
    g.setColour(255, 255, 255);
    g.setAlpha(1);
}

}  // namespace qm
