// The GUI object model: every menu part, the inventory bar, the hint button
// and the diary icon is a GuiObject in one small tree owned by the
// GuiSystem. The GUI pass gives each object a frame step: update, mouse test,
// callbacks and drawing (GuiSystem::FrameStep).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "math/math.h"
#include "platform/graphics.h"

namespace qm {

struct GuiContext;

class GuiObject {
public:
    static constexpr int MOUSE_OVER = 1;
    static constexpr int MOUSE_DOWN = 2;

    explicit GuiObject(GuiContext& ctx) : ctx_(ctx) {}
    virtual ~GuiObject() = default;
    GuiObject(const GuiObject&) = delete;
    GuiObject& operator=(const GuiObject&) = delete;

    float alpha = 1.0f;
    float speedX = 0, speedY = 0;
    std::int32_t fade = 0;  // 0 none, 1 fading in, other: fading out
    std::int64_t t1 = 0;    // last motion/fade tick
    std::int32_t r = 0, g = 0, b = 0;
    float a = 0;  // secondary alpha (buttons: the marker)
    std::string name;
    float posX = 0, posY = 0;  // relative to the parent when there is one
    float width = 0, height = 0;
    std::int32_t cellW = 0, cellH = 0;
    float targX = 0, targY = 0;
    std::int32_t count = 0;  // frames in the strip
    std::int32_t cnt = 0;    // entries of seq
    std::int32_t frame = 0;
    std::int32_t idx = 0;
    std::int32_t rotation = 0;
    std::string imageName;
    std::int32_t mouseEvent = 0;  // 1: the object receives mouse callbacks
    std::int64_t lastTime = 0;    // last animation step
    std::int32_t animSpeed = 0;   // ms per step
    ImageRef image;
    std::string text;
    std::string font_name;
    std::int32_t font_size = 0;
    std::string parent = "Null";
    GuiObject* parentObject = nullptr;
    std::vector<std::unique_ptr<GuiObject>> children;
    std::int32_t state = 0;
    std::int32_t showGui = 1;
    std::int32_t layer = 0;
    std::int32_t play = 0;
    std::int32_t looping = 0;
    std::vector<std::string> seq;
    std::int32_t action = 0;
    std::int64_t lMovTime = 0;
    std::int32_t pressed = 0;
    std::int32_t lastMouseIn = 0;
    std::int32_t mouseIn = 0;
    std::int64_t lastTimeMosuseIn = 0;
    std::int32_t closed = 0;

    // Relabels, recolours or re-alphas a descendant by name (kind "text",
    // "color" or "alpha").
    void eventToChild(const std::string& childName, const std::string& kind, const std::vector<std::string>& args);
    virtual void setPos(float x, float y) { posX = x, posY = y; }
    float getPosX() const { return posX; }
    float getPosY() const { return posY; }
    void setWidth(int w) { width = static_cast<float>(w); }
    void setHeight(float h) { height = h; }
    float getWidth() const { return width; }
    float getHeight() const { return height; }
    const ImageRef& getImage() const { return image; }
    // Own position plus the direct parent's (one level only).
    float resolvedX() const { return posX + (parentObject ? parentObject->posX : 0.0f); }
    float resolvedY() const { return posY + (parentObject ? parentObject->posY : 0.0f); }

    virtual void Start() {}
    virtual void OnMouse() {}
    virtual void OnMouseEnter() {}
    virtual void OnMouseExit() {}
    virtual void Update() {}
    virtual void Render(float x, float y) {}
    // Shows the object and its direct children (each gets Start).
    void Show();
    // Hides the object and its direct children, without callbacks.
    void Hide();
    void PlayAnim() { play = 1; }

    // A click on this object is its own: the scene under it never gets it.
    virtual bool takesClicks() const { return false; }
    // Where a click on it lands, for play without a mouse (a bar adds its
    // slots); the object's centre when it takes clicks.
    virtual void addClickPoints(std::vector<Vec2>& out) const;
    // The inventory bar hears "no hit" as OnMouseEnter with mouseIn 0.
    virtual bool hearsMissAsEnter() const { return false; }
    // The diary icon and sliders update every frame, not only while moving.
    virtual bool updatesEveryFrame() const { return name == "diary"; }

protected:
    // The shared motion and fade tick (every 30 ms) and the sequence step.
    void MotionAndFadeTick();
    void AnimationStep();
    GuiContext& ctx_;
};

// Frame numbers of a sequence text ("0 1 2"), split at single spaces.
std::vector<std::string> SplitSequence(const std::string& text);

}  // namespace qm
