// The scene pass's parts as functions, for tests and tools that drive the
// pass alone: each is set to what a case needs, and one left unset answers
// the neutral value (the sprite may take the mouse, nothing is held, no
// window is locked, no first frame is forced) or does nothing.
#pragma once

#include <functional>
#include <string>

#include "scene/scene_pass.h"

namespace qm {

class ScenePassFunctions final : public ScenePassParts, public HotspotLayer {
public:
    std::function<bool(const std::string& code)> checkCode;
    std::function<void(Sprite& sprite)> pickupStep;
    std::function<bool()> takeGhostAppearance, isHoldingItem, windowLockedByPuzzle;
    std::function<bool(const Sprite& sprite)> showsFirstFrame;
    std::function<void(int state)> setCursorState;
    std::function<void()> drawPhiscalParticle, renderParticles, updateTutorials, diaryFadeStep, drawGui,
        updatePlayerNotes, drawEditorObjects, updateAudio, drawCursor;

    bool CheckCode(const std::string& code) override { return !checkCode || checkCode(code); }
    void PickupStep(Sprite& sprite) override { run(pickupStep, sprite); }
    bool TakeGhostAppearance() override { return ask(takeGhostAppearance); }
    bool IsHoldingItem() override { return ask(isHoldingItem); }
    bool WindowLockedByPuzzle() override { return ask(windowLockedByPuzzle); }
    bool ShowsFirstFrame(const Sprite& sprite) override { return showsFirstFrame && showsFirstFrame(sprite); }
    void SetCursorState(int state) override { run(setCursorState, state); }
    void DrawPhiscalParticle() override { run(drawPhiscalParticle); }
    void RenderParticles() override { run(renderParticles); }
    void UpdateTutorials() override { run(updateTutorials); }
    void DiaryFadeStep() override { run(diaryFadeStep); }
    void DrawGui() override { run(drawGui); }
    void UpdatePlayerNotes() override { run(updatePlayerNotes); }
    void RenderSceneObjects() override { run(drawEditorObjects); }  // the hotspot layer
    void UpdateAudio() override { run(updateAudio); }
    void DrawCursor() override { run(drawCursor); }

private:
    static bool ask(const std::function<bool()>& f) { return f && f(); }
    template <typename F, typename... Args>
    static void run(const F& f, Args&... args) {
        if (f) f(args...);
    }
};

}  // namespace qm
