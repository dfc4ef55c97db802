/*
 * Builds the scene part of a frame from back to front: the fade step runs first, and the global
 * alpha read after it decides which layers follow. A scene sprite gets its events, is lent a steps
 * object, and is handed to RunSceneObject, which works through those steps and the class
 * behaviour. The steps depend on their order, because moveAndAnimate leaves the transform in
 * Graphics and the alpha in alpha_, which the mouse test and drawSelf then use. Front objects go
 * the same way through a second, simpler steps object.
 */
#include "scene/scene_pass.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "behaviours/behaviour_driver.h"
#include "base/frame_state.h"
#include "base/log.h"
#include "base/text.h"
#include "events/event_manager.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/random.h"
#include "scene/level_data.h"
#include "scene/scene_fade.h"
#include "scene/scene_lists.h"
#include "scene/scene_services.h"

namespace qm {

namespace {

constexpr std::int64_t kShakeInterval = 32;

// The class may stand in class_ or before the colon in class2: "LO_Class:Candle" and a bare
// "LO_Class" both count, since a missing colon makes substr take the whole text.
bool isLight(const Sprite& s) {
    if (s.class_ == "LO_Class") return true;
    if (s.class2.empty() || s.class2 == "Null") return false;
    return s.class2.substr(0, s.class2.find(':')) == "LO_Class";
}

// Yields the text after the colon, so "LO_Class:Candle" gives "Candle". An empty result makes
// update_LO_Class fall back to the sprite's dynamicFields.
std::string lightType(const Sprite& s) {
    if (s.class_ != "LO_Class" || (!s.class2.empty() && s.class2 != "Null")) {
        const auto colon = s.class2.find(':');
        if (colon != std::string::npos) return s.class2.substr(colon + 1);
    }
    return {};
}

// The first three blendColor values as written, and the new alpha.
std::string rewriteAlpha(const std::string& blendColor, float alpha) {
    std::vector<std::string> parts;
    for (auto& p : split(trim(blendColor), ' '))
        if (!p.empty()) parts.push_back(std::move(p));
    while (parts.size() < 3) parts.emplace_back("1.0");
    return parts[0] + " " + parts[1] + " " + parts[2] + " " + std::to_string(alpha);
}

// An image reporting 0 frames still yields frame 0; with 25 frames, 30 becomes 24 and -1 becomes
// 0.
int drawableFrame(const Image& img, int frame) { return std::clamp(frame, 0, std::max(1, img.frames) - 1); }

}  // namespace

ScenePass::ScenePass(SceneServices& env, LevelData& levels, SceneFade& fade, InputState* input, ScenePassParts& parts,
                     HotspotLayer& hotspots)
      : env_(env),
        parts_(parts),
        hotspots_(hotspots),
        levels_(levels),
        fade_(fade),
        input_(input),
        classEvents_(env.events) {}

void ScenePass::ComposeLayers() {
    FrameState& f = env_.base.frame;
    fade_.UpdateFade(f);
    if (f.globalAlpha > 0.02f) {
        if (levels_.toStartGame) Draw();
        parts_.DrawPhiscalParticle();
        DrawFrontObjects();
    }
    // Called even when the scene is too dark to draw, because this step also renders the
    // particles.
    GetScreenShot();
    parts_.UpdateTutorials();
    if (f.globalAlpha < 1.0f) parts_.DiaryFadeStep();
    parts_.DrawGui();
    parts_.UpdatePlayerNotes();
    if (f.globalAlpha == 1.0f) hotspots_.RenderSceneObjects();
    parts_.UpdateAudio();
    parts_.DrawCursor();
}

void ScenePass::Draw() {
    Graphics& g = env_.base.graphics;
    g.setBlend(BlendMode::Alpha);
    // A pick-up may take a sprite out of the list while the pass runs.
    const auto sprites = env_.lists.sceneObjects;
    for (const auto& sprite : sprites) drawSprite(*sprite);
    g.setColour(255, 255, 255);
    g.setScale(1, 1);
    g.setRotation(0);
    g.setAlpha(1);
}

void ScenePass::applyTransform(Sprite& s) {
    Graphics& g = env_.base.graphics;
    Image& img = *s.image;
    // Centred on position, stretched to size (times the extra scale).
    Graphics::setHandle(img, img.cellWidth / 2.0f, img.cellHeight / 2.0f);
    g.setRotation(s.rotation);
    // A flip is a negative scale: a 64-wide cell shown at size 128 with aScale 1 gives 2, or -2
    // when flipped. A zero cell size gives scale 0 instead of a division by zero.
    const float fh = s.flipHorizontal == 1 ? -1.0f : 1.0f;
    const float fv = s.flipVertical == 1 ? -1.0f : 1.0f;
    const float kx = img.cellWidth > 0 ? s.size.x / img.cellWidth : 0.0f;
    const float ky = img.cellHeight > 0 ? s.size.y / img.cellHeight : 0.0f;
    g.setScale(fh * kx * s.aScale, fv * ky * s.aScale);
}

bool ScenePass::mouseTest(Sprite& s, int frame) {
    Graphics& g = env_.base.graphics;
    const float mx = std::floor(env_.base.frame.mouseX), my = std::floor(env_.base.frame.mouseY);
    // Most sprites are nowhere near the mouse: the bounding test settles them.
    if (!s.image || !g.imageMayTouchRect(*s.image, s.position.x, s.position.y, mx, my, kMouseBox, kMouseBox))
        return false;
    // Same image, handle, scale, rotation and position as the drawing.
    return g.imageTouchesRect(*s.image, s.position.x, s.position.y, frame, mx, my, kMouseBox, kMouseBox);
}

void ScenePass::drawSprite(Sprite& s) {
    // Clearing the flag limits this to once per sprite while a re-initialisation is pending. Init
    // comes first, so the class step finds the image and the saved progress already applied.
    if (s.toInitialize == 1 && levels_.reinitPending == 1) {
        s.Init(env_);
        s.InitClass(env_.behaviourRegistry);
        s.toInitialize = 0;
    }
    if (s.class_ == "Ghost") {
        if (parts_.TakeGhostAppearance()) s.PlayAnim("play");
        else s.NameEvents = 1;
    }
    // Object commands first; the behaviour driver then takes the class
    // events and runs the hooks around the sprite's steps below.
    env_.events.DeliverObjectEvents(s);
    // The loan must last until RunSceneObject returns: without lent steps the sprite's own step
    // methods do nothing.
    Sprite::LendFrameSteps lent(s, sceneSteps_);
    RunSceneObject(s, classEvents_, env_.base.frame.mouseHit != 0);
}

void ScenePass::SceneSteps::beforeDrawing(Sprite& s) {
    ScenePass& p = pass_;
    // At state 0 a hidden object under either class name becomes HO_Class and takes the mouse and
    // events again, whatever its flags were.
    if (s.state == 0 && (s.class_ == "HidenObject" || s.class_ == "HO_Class")) {
        s.class_ = "HO_Class";
        s.useMouseEvents = 1;
        s.useEvent = 1;
    }
    if (!p.levels_.fadeActive) p.parts_.PickupStep(s);
    if (!s.image && s.visible) p.env_.base.log.console("Sprite " + s.imageMapName + " : the image file does not exist");
}

void ScenePass::SceneSteps::moveAndAnimate(Sprite& s) {
    ScenePass& p = pass_;
    Graphics& g = p.env_.base.graphics;
    g.setColour(255, 255, 255);
    s.Update(p.env_);
    BlendColour bc = parseBlendColor(s.imageMap.blendColor);
    g.setColour(std::trunc(bc.r * 255), std::trunc(bc.g * 255), std::trunc(bc.b * 255));
    if (isLight(s)) {
        // The new alpha is written back into blendColor because that text is the flicker's memory:
        // the next frame parses it and update_LO_Class steps on from there.
        bc.a = s.update_LO_Class(p.env_, bc.a, lightType(s));
        s.imageMap.blendColor = rewriteAlpha(s.imageMap.blendColor, bc.a);
    }
    // One SceneSteps serves all scene sprites, so alpha_ is right only for the sprite whose
    // moveAndAnimate ran last.
    alpha_ = bc.a;
    p.applyTransform(s);
}

MouseContact ScenePass::SceneSteps::testMouse(Sprite& s) {
    ScenePass& p = pass_;
    FrameState& f = p.env_.base.frame;
    const bool holding = p.parts_.IsHoldingItem();
    // A click outside a WIN sprite asks for it to close, unless an item is held, a puzzle locks
    // it, or the click falls in the corner zone or at y 650 and below. With position.x 500 and
    // size.x 400, x from 300 to 700 counts as inside.
    if (s.class_ == "WIN" && !holding && f.mouseHit && f.mouseY < 650) {
        const bool inside = f.mouseX >= s.position.x - s.size.x / 2 && f.mouseX <= s.position.x + s.size.x / 2 &&
                            f.mouseY >= s.position.y - s.size.y / 2 && f.mouseY <= s.position.y + s.size.y / 2;
        const bool cornerZone = f.mouseX > 960 && f.mouseY < 40;
        const bool locked = p.parts_.WindowLockedByPuzzle();
        if (!inside && !cornerZone && !locked) p.env_.events.AddEvent(COMMAND_EVENT, "CloseWin2", 10);
    }

    // The mouse test records nothing in the collision layers (their users,
    // the GUI and the bar, clear them before they record), so no sprite
    // clears them.
    const bool codeAllows = p.parts_.CheckCode("O-" + s.code);
    if (s.useMouseEvents != 1 || s.visible != 1 || !codeAllows) return MouseContact::None;
    if (!p.mouseTest(s, drawableFrame(*s.image, s.getFrame()))) return MouseContact::None;
    // A click returns before the cursor change, so the item cursor is set only while hovering.
    if (f.mouseHit) return MouseContact::Hit;
    if (s.class_ == "IO_Class") {
        p.parts_.SetCursorState(1);
        f.cursorTime = p.env_.base.clock.millis();
    }
    return MouseContact::Over;
}

void ScenePass::SceneSteps::clickedWithoutBehaviour(Sprite& s) {
    pass_.env_.events.AddEvent(MOUSE_HIT_EVENT, "", 0, s.uID);
    pass_.env_.base.log.debug("Send - MOUSE_HIT_EVENT");
}

void ScenePass::SceneSteps::drawSelf(Sprite& s) {
    ScenePass& p = pass_;
    Graphics& g = p.env_.base.graphics;
    // The sprite's own alpha fades with the scene: 0.5 at a global alpha of 0.5 draws at 0.25.
    g.setAlpha(alpha_ * p.env_.base.frame.globalAlpha);
    // The frame is taken only now, after the behaviour's second Update and
    // the puzzle hook, so a frame set there shows in this very frame.
    if (p.parts_.ShowsFirstFrame(s)) s.frame = 0;
    const int frame = drawableFrame(*s.image, s.getFrame());

    const std::int64_t now = p.env_.base.clock.millis();
    // The timer and offset belong to the pass, so sprites share one offset until more than 32 ms
    // have gone by. With shaking off, the next tick sets it back to 0.
    if (now - p.lastShake > kShakeInterval) {
        p.lastShake = now;
        p.shakeX = p.screenShake ? static_cast<float>(p.env_.base.random.range(-2, 2)) : 0.0f;
        p.shakeY = p.screenShake ? static_cast<float>(p.env_.base.random.range(-1, 1)) : 0.0f;
    }
    if (s.visible == 1) g.drawImage(*s.image, s.position.x + p.shakeX, s.position.y + p.shakeY, frame);
}

void ScenePass::SceneSteps::afterDraw(Sprite& s) {
    pass_.env_.base.graphics.setBlend(BlendMode::Alpha);
    s.LastUpdate(pass_.env_);
}

void ScenePass::DrawFrontObjects() {
    Graphics& g = env_.base.graphics;
    g.setBlend(BlendMode::Alpha);
    const auto sprites = env_.lists.frontObjects;
    for (const auto& sp : sprites) {
        Sprite& s = *sp;
        // Comes before the image check, so an object without an image still gets its pick-up step.
        parts_.PickupStep(s);
        if (!s.image) continue;
        Sprite::LendFrameSteps lent(s, frontSteps_);
        RunFrontObject(s);
    }
}

void ScenePass::FrontSteps::moveAndAnimate(Sprite& s) { s.Update(pass_.env_); }

void ScenePass::FrontSteps::drawSelf(Sprite& s) {
    ScenePass& p = pass_;
    Graphics& g = p.env_.base.graphics;
    p.applyTransform(s);
    g.setColour(255, 255, 255);
    g.setAlpha(1);
    if (s.visible == 1) g.drawImage(*s.image, s.position.x, s.position.y, drawableFrame(*s.image, s.getFrame()));
    g.setColour(255, 255, 255);
    g.setAlpha(1);
    g.setScale(1, 1);
    g.setRotation(0);
}

void ScenePass::GetScreenShot() {
    parts_.RenderParticles();
    Graphics& g = env_.base.graphics;
    g.setBlend(BlendMode::Alpha);
    // Held, or tapped and let go within one frame (a quick tap reaches the
    // frame as a press alone).
    const bool homeTapped = input_ && input_->keyHit(Key::Home) > 0;
    const bool homeHeld = input_ && input_->keyDown(Key::Home);
    if (!homeHeld && !homeTapped && !screenshotRequested) return;
    screenshotRequested = 0;
    // A set screenshotDir is used as it is; "screenShots" is appended only to the game folder, or
    // to the current directory when that is empty.
    const std::filesystem::path folder =
        !screenshotDir.empty() ? screenshotDir
                               : (env_.gameDir.empty() ? std::filesystem::path(".") : env_.gameDir) / "screenShots";
    files::createFolders(folder);
    pendingShot_ = (folder / (env_.lists.curScene.sname + ".PNG")).string();
}

std::string ScenePass::takePendingScreenshot() { return std::exchange(pendingShot_, {}); }

}  // namespace qm
