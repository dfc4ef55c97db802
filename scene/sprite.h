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

class Sprite : public BaseObject {
public:
    Sprite();

    std::int32_t sparkleActive = 0;
    std::int32_t sparkleCnt = 0;
    std::int32_t sparkleFrms = 10;    // 10..18, chosen when the sprite is read
    std::int64_t T2 = 0;              // next sparkle
    std::int64_t t1 = 0;              // last sparkle frame
    std::int32_t toInitialize = 0;    // initialise again on the first drawn frame
    std::int32_t iconID = -1;
    std::string imageMapName;         // "Null": no picture
    std::string animDataName;
    ImageMapDatablock imageMap;
    ImageRef image;
    std::int32_t frame = 0;
    std::int32_t curIndex = 0;
    float LO_it = 0;
    std::int32_t LO_dir = 1;          // 1 falling, 2 rising
    float LO_max = 1, LO_min = 0;
    std::int64_t LO_t1 = 0;           // last flicker step
    std::int64_t LO_t2 = 0;           // next "Old Light" spark
    std::int64_t updateTime = 0;      // last movement tick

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

private:
    void moveTick(SceneServices& env);
    void animate(SceneServices& env);
    bool sparkleStarted_ = false;
};

} // namespace qm
