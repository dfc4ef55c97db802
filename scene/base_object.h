// The common part of every scene object read from a level file: identity,
// name and class, placement and movement, flags, the attached behaviour and
// particle effect. It is the behaviour's owner: the behaviour driver
// (behaviours/behaviour_driver.h) runs its frame steps around the hooks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "behaviours/behaviour_owner.h"
#include "events/event_registry.h"
#include "math/math.h"
#include "platform/graphics.h"
#include "ports/attached_effect.h"

namespace qm {

class BehaviourRegistry;
struct ImageMapDatablock;
struct SceneServices;
class Sprite;

class BaseObject : public EventReceiver, public BehaviourOwner {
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
    std::int16_t receiver = 0;  // 1: hidden until handed over
    std::string name;
    std::string class_;
    std::string class2;
    // customClass (the behaviour, or null) comes from BehaviourOwner.
    std::int32_t state = 0;
    std::int32_t useMouseEvents = 0;
    std::int32_t useEvent = 0;
    std::int32_t NameEvents = 0;
    Vec2 position;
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
    std::int32_t enabled = 1;
    std::int32_t visible = 1;
    std::int32_t group = 0;
    std::int32_t persistent = 0;
    std::int64_t lastTime = 0;  // last animation frame (ms)
    std::int32_t flipHorizontal = 0, flipVertical = 0;
    float counter = 0;  // phase of blink
    std::int32_t logicTimer = 0;

    // The movement speed and target (the movement step moves the object by
    // them). Once a behaviour has shared its vectors these are the
    // behaviour's own speed and target: one value, so whatever the behaviour
    // writes in any hook steers the object, and whatever the movement step or
    // an object command writes the behaviour sees.
    Vec2& speed() { return sharedWith() ? customClass->speed : ownSpeed_; }
    const Vec2& speed() const { return sharedWith() ? customClass->speed : ownSpeed_; }
    Vec2& target() { return sharedWith() ? customClass->target : ownTarget_; }
    const Vec2& target() const { return sharedWith() ? customClass->target : ownTarget_; }

    // A pulsing value for behaviours: sin(counter degrees) / divisor.
    virtual float blink(float step, float divisor);
    // Creates the behaviour for the class name afresh from the registry
    // (none without one), releasing any earlier behaviour.
    void InitClass(const BehaviourRegistry* registry);
    // The behaviour's first call runs OnLevelLoaded, later ones Update.
    void updateClass();
    virtual void Update(SceneServices& env) = 0;
    virtual const ImageRef& getImage() const = 0;
    virtual int getFrame() const = 0;
    virtual int getIconID() const = 0;
    virtual ImageMapDatablock& getIDB() = 0;
    virtual float GetScaleX() const = 0;
    virtual float GetScaleY() const = 0;

    // Unloading: the behaviour hears OnLevelEnded and is detached, the effect
    // is destroyed.
    void releaseForUnload();

    // EventReceiver: the scheduler hands this object its object commands.
    // Class events reach the behaviour through the behaviour driver, which
    // also copies mDown, so the scheduler's own delivery sees no behaviour.
    const std::string& receiverName() const override { return name; }
    const std::string& receiverClass() const override { return class_; }
    void setReceiverState(int s) override { state = s; }
    int receivesNameEvents() const override { return NameEvents; }

    // BehaviourOwner: the owner-side facts; the frame steps are Sprite's.
    const std::string& ownerName() const override { return name; }
    const std::string& ownerClass() const override { return class_; }
    const std::string& ownerDynamicFields() const override { return dynamicFields; }
    void setUseMouseEvents(int value) override { useMouseEvents = value; }
    void shareMotion(Vec2& behaviourSpeed, Vec2& behaviourTarget) override;
    void releaseMotion() override;

private:
    // Kept as a flag, not as pointers, so a behaviour that is gone can never
    // be reached: without one the object's own vectors are used.
    bool sharedWith() const { return motionShared_ && customClass; }
    Vec2 ownSpeed_;
    Vec2 ownTarget_;
    bool motionShared_ = false;
};

}  // namespace qm
