// The common part of every scene object read from a level file: identity,
// name and class, placement and movement, flags, the attached behaviour and
// particle effect.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "logic/event_registry.h"
#include "math/math.h"
#include "platform/graphics.h"
#include "scene/sprite_behaviour.h"

namespace qm {

struct ImageMapDatablock;
struct SceneServices;
class Sprite;

class BaseObject : public EventReceiver {
public:
    BaseObject() = default;
    virtual ~BaseObject() = default;
    BaseObject(const BaseObject&) = delete;
    BaseObject& operator=(const BaseObject&) = delete;

    std::int32_t uID = 0;
    std::shared_ptr<AttachedEffect> effect;
    std::int32_t sndPlaying = 0;
    std::string dynamicFields;
    std::string code;
    std::int16_t receiver = 0;        // 1: hidden until handed over
    std::string name;
    std::string class_;
    std::string class2;
    std::unique_ptr<SpriteBehaviour> customClass;
    std::int32_t state = 0;
    std::int32_t useMouseEvents = 0;
    std::int32_t useEvent = 0;
    std::int32_t NameEvents = 0;
    Vec2 position;
    Vec2 target;
    std::int32_t useTarget = 1;
    float aScale = 1.0f;
    Vec2 size;
    float rotation = 0, rotTarget = 0, rotSpeed = 0;
    std::int32_t layer = 0;
    float autoRotation = 0;
    Sprite* parent = nullptr;
    std::string parentName;
    std::vector<Sprite*> children;
    std::string childrenNames;
    Point pivotPoint;
    Vec2 speed;
    std::int32_t enabled = 1;
    std::int32_t visible = 1;
    std::int32_t group = 0;
    std::int32_t persistent = 0;
    std::int64_t lastTime = 0;        // last animation frame (ms)
    std::int32_t flipHorizontal = 0, flipVertical = 0;
    float counter = 0;                // phase of blink
    std::int32_t logicTimer = 0;

    // A pulsing value for behaviours: sin(counter degrees) / divisor.
    virtual float blink(float step, float divisor);
    // Creates the behaviour for the class name afresh.
    virtual void InitClass(SceneServices& env);
    // The behaviour's first call runs OnLevelLoaded, later ones Update.
    virtual void updateClass();
    virtual void Update(SceneServices& env) = 0;
    virtual const ImageRef& getImage() const = 0;
    virtual int getFrame() const = 0;
    virtual int getIconID() const = 0;
    virtual ImageMapDatablock& getIDB() = 0;
    virtual float GetScaleX() const = 0;
    virtual float GetScaleY() const = 0;

    // Unloading: the behaviour hears OnLevelEnded and is dropped, the effect
    // is destroyed.
    void releaseForUnload();

    // EventReceiver
    const std::string& receiverName() const override { return name; }
    const std::string& receiverClass() const override { return class_; }
    void setReceiverState(int s) override { state = s; }
    int receivesNameEvents() const override { return NameEvents; }
    bool hasBehaviour() const override { return customClass != nullptr; }
    void takeMouseFromBehaviour() override {
        if (customClass) useMouseEvents = customClass->mDown;
    }
    void behaviourEvent(const std::string& action) override {
        if (customClass) customClass->onEvent(action);
    }
};

} // namespace qm
