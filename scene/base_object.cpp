#include "scene/base_object.h"

#include <cassert>
#include <cmath>

#include "behaviours/behaviour_driver.h"

namespace qm {

float BaseObject::blink(float step, float divisor) {
    counter += step;
    return static_cast<float>(std::sin(counter * 3.14159265358979 / 180.0)) / divisor;
}

void BaseObject::InitClass(const BehaviourRegistry* registry) { qm::InitClass(*this, registry); }

void BaseObject::updateClass() { qm::updateClass(*this); }

void BaseObject::shareMotion(Vec2& behaviourSpeed, Vec2& behaviourTarget) {
    // Only the owned behaviour's vectors can be shared: they are reached
    // through customClass, never kept as addresses.
    assert(customClass && &behaviourSpeed == &customClass->speed && &behaviourTarget == &customClass->target);
    (void)behaviourSpeed, (void)behaviourTarget;
    motionShared_ = true;
}

void BaseObject::releaseMotion() {
    // The object keeps moving with the values it had.
    if (sharedWith()) {
        ownSpeed_ = customClass->speed;
        ownTarget_ = customClass->target;
    }
    motionShared_ = false;
}

void BaseObject::releaseForUnload() {
    DetachBehaviour(*this);
    if (effect) {
        effect->destroy();
        effect.reset();
    }
    parent = nullptr;
    children.clear();
}

}  // namespace qm
