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
#include "scene/hotspot_layer.h"
#include "scene/sprite.h"

namespace qm {

class InputState;
class LevelData;
class SceneFade;
struct SceneServices;

// What the scene pass asks of the rest of the game while it routes a click
// to the sprites, and the layers it draws over them in order. The game
// implements every one (a missing one does not compile).
class ScenePassParts {
public:
    virtual ~ScenePassParts() = default;
    // Item-code rule for "O-" + code: may the sprite take the mouse?
    virtual bool CheckCode(const std::string& code) = 0;
    // The pick-up state machine of hidden objects and items.
    virtual void PickupStep(Sprite& sprite) = 0;
    // True once when a ghost appearance is pending (the call clears it).
    virtual bool TakeGhostAppearance() = 0;
    // An item rides on the cursor.
    virtual bool IsHoldingItem() = 0;
    // A puzzle keeps its window open against clicks outside.
    virtual bool WindowLockedByPuzzle() = 0;
    // The sprite shows frame 0 while this answers true (a solved puzzle's
    // board at rest).
    virtual bool ShowsFirstFrame(const Sprite& sprite) = 0;
    virtual void SetCursorState(int state) = 0;
    // Layers above the scene, in drawing order.
    virtual void DrawPhiscalParticle() = 0;
    virtual void RenderParticles() = 0;  // first thing of the screenshot step
    virtual void UpdateTutorials() = 0;
    virtual void DiaryFadeStep() = 0;  // while the scene is not fully shown
    virtual void DrawGui() = 0;
    virtual void UpdatePlayerNotes() = 0;
    // (here, at full alpha: the hotspot layer)
    virtual void UpdateAudio() = 0;
    virtual void DrawCursor() = 0;
};

class ScenePass {
public:
    ScenePass(SceneServices& env, LevelData& levels, SceneFade& fade, InputState* input, ScenePassParts& parts,
              HotspotLayer& hotspots);

    // Frame steps from the scene fade to the cursor, in layer order (the
    // part of the game frame after the held item and the speed factor).
    void ComposeLayers();

    void Draw();
    void DrawFlayingItems() {}
    void DrawFrontObjects();
    void GetScreenShot();
    // The screenshot this frame asked for (the Home key held or the command):
    // its file, to be grabbed whole when the frame is presented, since the
    // layers above the scene are drawn after this step. Empty when none; the
    // call clears it.
    std::string takePendingScreenshot();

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
    ScenePassParts& parts_;
    HotspotLayer& hotspots_;
    std::string pendingShot_;
    LevelData& levels_;
    SceneFade& fade_;
    InputState* input_;
    RunQueueClassEvents classEvents_;
    SceneSteps sceneSteps_{*this};
    FrontSteps frontSteps_{*this};
};

}  // namespace qm
