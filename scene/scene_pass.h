// The scene part of a game frame: the pass over the scene's sprites (first-
// frame re-initialisation, object events, behaviours, pick-ups, the
// pixel-exact mouse test and the drawing with colour, alpha, scale, rotation,
// flips and screen shake), the objects drawn in front of the scene, the
// screenshot, and the order of the layers above them.
#pragma once

#include <filesystem>

#include <cstdint>
#include <functional>
#include <string>

#include "scene/class_event_queue.h"
#include "scene/sprite.h"

namespace qm {

class InputState;
class LevelData;
class SceneFade;
struct SceneServices;

// Parts of the frame that belong to other parts of the game; unset hooks do
// nothing (the bool ones answer the neutral value noted).
struct ScenePassHooks {
    // Item-code rule for "O-" + code: may the sprite take the mouse? (true)
    std::function<bool(const std::string& code)> CheckCode;
    // The pick-up state machine of hidden objects and items.
    std::function<void(Sprite& sprite)> PickupStep;
    // True once when a ghost appearance is pending (the call clears it).
    std::function<bool()> TakeGhostAppearance;
    // An item rides on the cursor. (false)
    std::function<bool()> IsHoldingItem;
    // A puzzle keeps its window open against clicks outside. (false)
    std::function<bool()> WindowLockedByPuzzle;
    // While a puzzle flag is set, "P6_Class" sprites show frame 0. (false)
    std::function<bool()> P6ShowsFirstFrame;
    std::function<void(int state)> SetCursorState;
    // Layers above the scene, in drawing order.
    std::function<void()> DrawPhiscalParticle;
    std::function<void()> RenderParticles;  // first thing of the screenshot step
    std::function<void()> UpdateTutorials;
    std::function<void()> DiaryFadeStep;  // while the scene is not fully shown
    std::function<void()> DrawGui;
    std::function<void()> UpdatePlayerNotes;
    std::function<void()> DrawEditorObjects;  // the hotspot pass, only at full alpha
    std::function<void()> UpdateAudio;
    std::function<void()> DrawCursor;
};

class ScenePass {
public:
    ScenePass(SceneServices& env, LevelData& levels, SceneFade& fade, InputState* input);

    ScenePassHooks hooks;

    // Frame steps from the scene fade to the cursor, in layer order (the
    // part of the game frame after the held item and the speed factor).
    void ComposeLayers();

    void Draw();
    void DrawFlayingItems() {}
    void DrawFrontObjects();
    void GetScreenShot();

    int screenShake = 0;                  // set by the named commands "ShakeOn"/"ShakeOff"
    int screenshotRequested = 0;          // set by the screenshot command
    std::filesystem::path screenshotDir;  // where they go; empty: "screenShots" in the game folder
    float shakeX = 0, shakeY = 0;
    std::int64_t lastShake = 0;

private:
    // A scene sprite's own steps around its behaviour's hooks (the
    // behaviour driver calls them in order).
    class SceneSteps final : public SpriteFrameSteps {
    public:
        explicit SceneSteps(ScenePass& pass) : pass_(pass) {}
        void beforeDrawing(Sprite& s) override;
        void moveAndAnimate(Sprite& s) override;
        MouseContact testMouse(Sprite& s) override;
        void clickedWithoutBehaviour(Sprite& s) override;
        void drawSelf(Sprite& s) override;
        void afterDraw(Sprite& s) override;

    private:
        ScenePass& pass_;
        float alpha_ = 1;  // the blendColor alpha of this frame (lights flicker)
    };
    // A front object: moved and drawn plain (no colour, shake or mouse).
    class FrontSteps final : public SpriteFrameSteps {
    public:
        explicit FrontSteps(ScenePass& pass) : pass_(pass) {}
        void beforeDrawing(Sprite&) override {}
        void moveAndAnimate(Sprite& s) override;
        MouseContact testMouse(Sprite&) override { return MouseContact::None; }
        void clickedWithoutBehaviour(Sprite&) override {}
        void drawSelf(Sprite& s) override;
        void afterDraw(Sprite&) override {}

    private:
        ScenePass& pass_;
    };

    void drawSprite(Sprite& sprite);
    void applyTransform(Sprite& sprite);
    bool mouseTest(Sprite& sprite, int frame);

    SceneServices& env_;
    LevelData& levels_;
    SceneFade& fade_;
    InputState* input_;
    RunQueueClassEvents classEvents_;
    SceneSteps sceneSteps_{*this};
    FrontSteps frontSteps_{*this};
};

}  // namespace qm
