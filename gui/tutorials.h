// The tutorials: full-screen hint pictures of the first steps, each shown
// once per profile, fading in and out, with a "[ Skip Tutorials ]" link and a
// particle marker pointing at the thing explained. The run's state (1 running,
// 2 skipped) and the steps already shown live in the variable store, so they
// are saved with the profile.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "ports/tutorials_api.h"

namespace qm {

struct GuiContext;
class AttachedEffect;
class EffectsApi;
class Var_Stack;

struct TutorialStep {
    const char* name;
    float x, y;  // where the marker points
};

// The steps of the game and where each one's marker stands.
const std::vector<TutorialStep>& tutorialSteps();

class Tutorials final : public TutorialsApi {
public:
    Tutorials(GuiContext& ctx, Var_Stack& vars, EffectsApi& effects, std::filesystem::path gameDir);

    // TutorialGate
    int tutorialState() const override { return state_; }
    std::optional<std::string> stepShowing() const override;
    void closeItemStep() override { Unload("Item"); }
    // TutorialsApi
    void Start() override;
    void Load(const std::string& step) override;
    void Unload(const std::string& step) override;
    void clearStep() override;
    void setTutorialState(int state) override { state_ = state; }

    void SkipTutorials();
    // Fades and draws the current step; a click on the link skips them all.
    // sceneName: nothing happens in the main menu.
    void Update(const std::string& sceneName);
    // A new game: no run, nothing shown.
    void Reset();

    bool active() const { return state_ == 1; }
    bool done(const std::string& step) const;
    float a = 0;       // the picture's alpha
    float st = 0.02f;  // alpha change per tick

private:
    void Hint(const std::string& step);
    void dropMarker();
    void dropStep();

    GuiContext& ctx_;
    Var_Stack& vars_;
    EffectsApi& effects_;
    std::filesystem::path gameDir_;
    int state_ = 0;
    std::string step_ = "Null";
    // The scene the step was first drawn in: it is drawn there only, and
    // waits while the player is in another (its picture explains that scene).
    std::string stepScene_;
    ImageRef picture_;
    std::shared_ptr<AttachedEffect> marker_;
    std::int64_t fadeTime_ = 0;
};

}  // namespace qm
