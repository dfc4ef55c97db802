// A sprite: a picture from an image strip, placed, scaled, rotated, flipped,
// optionally animated, moving toward a target, flickering like a light or
// sparkling to mark an interactive item.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scene/base_object.h"
#include "scene/image_map.h"

namespace qm {

class Sprite;

// The parts of a sprite's frame that belong to the pass drawing it (its
// hooks, the transform, the mouse, the shake): the pass lends them to the
// sprite while the behaviour driver runs it (Sprite::LendFrameSteps).
class SpriteFrameSteps {
public:
    virtual void beforeDrawing(Sprite& sprite) = 0;
    virtual void moveAndAnimate(Sprite& sprite) = 0;
    virtual MouseContact testMouse(Sprite& sprite) = 0;
    virtual void clickedWithoutBehaviour(Sprite& sprite) = 0;
    virtual void drawSelf(Sprite& sprite) = 0;
    virtual void afterDraw(Sprite& sprite) = 0;

protected:
    ~SpriteFrameSteps() = default;
};

class Sprite : public BaseObject {
public:
    Sprite();

    std::int32_t sparkleActive = 0;
    std::int32_t sparkleCnt = 0;
    std::int32_t sparkleFrms = 10;  // 10..18, chosen when the sprite is read
    std::int64_t T2 = 0;            // next sparkle
    std::int64_t t1 = 0;            // last sparkle frame
    std::int32_t toInitialize = 0;  // initialise again on the first drawn frame
    std::int32_t iconID = -1;
    std::string imageMapName;  // "Null": no picture
    std::string animDataName;
    ImageMapDatablock imageMap;
    ImageRef image;
    std::int32_t frame = 0;
    std::int32_t curIndex = 0;
    float LO_it = 0;
    std::int32_t LO_dir = 1;  // 1 falling, 2 rising
    float LO_max = 1, LO_min = 0;
    std::int64_t LO_t1 = 0;       // last flicker step
    std::int64_t LO_t2 = 0;       // next "Old Light" spark
    std::int64_t updateTime = 0;  // last movement tick

    // Loads the picture, applies the class rules and the saved progress.
    void Init(SceneServices& env);
    // Movement, rotation and frame animation (once per drawn frame).
    void Update(SceneServices& env) override;
    // The sparkle marker of interactive items (after the sprite is drawn).
    void LastUpdate(SceneServices& env);
    // Light flicker: the new alpha for the light type ("" means dynamicFields).
    float update_LO_Class(SceneServices& env, float alpha, const std::string& type);
    void SetFrame(int n) { frame = n; }
    void PlayAnim(const std::string& sequence);

    const ImageRef& getImage() const override { return image; }
    int getFrame() const override { return frame; }
    int getIconID() const override { return iconID; }
    ImageMapDatablock& getIDB() override { return imageMap; }
    float GetScaleX() const override;
    float GetScaleY() const override;

    // The strip frame numbers the animation steps through now.
    std::vector<int> currentFrameList() const;

    // BehaviourOwner: drawn = has a picture, is visible and enabled; the
    // other steps are the lent pass's (none lent: they do nothing).
    bool isDrawn() const override { return image && visible != 0 && enabled == 1; }
    // Whether a click on it, seen now, does something a player is shown the
    // way to without a mouse: a behaviour wants the mouse, or it is an item to
    // pick up. Hidden objects and collectibles are left to be found.
    bool offersClick() const {
        if (!isDrawn() || visible != 1 || useMouseEvents != 1) return false;
        if (customClass) return customClass->mDown != 0 && !customClass->toBeFound;
        return class_ == "IO_Class";
    }
    void beforeDrawing() override;
    void moveAndAnimate() override;
    MouseContact testMouse() override;
    void clickedWithoutBehaviour() override;
    void drawSelf() override;
    void afterDraw() override;

    // Lends a pass's frame steps to the sprite for as long as it lives.
    class LendFrameSteps {
    public:
        LendFrameSteps(Sprite& sprite, SpriteFrameSteps& steps) : sprite_(sprite), previous_(sprite.frameSteps_) {
            sprite.frameSteps_ = &steps;
        }
        ~LendFrameSteps() { sprite_.frameSteps_ = previous_; }
        LendFrameSteps(const LendFrameSteps&) = delete;
        LendFrameSteps& operator=(const LendFrameSteps&) = delete;

    private:
        Sprite& sprite_;
        SpriteFrameSteps* previous_;
    };

private:
    SpriteFrameSteps* frameSteps_ = nullptr;
    void moveTick(SceneServices& env);
    void animate(SceneServices& env);
    bool sparkleStarted_ = false;
};

}  // namespace qm
