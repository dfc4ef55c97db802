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
    assert(customClass && &behaviourSpeed == &customClass->speed && &behaviourTarget == &customClass->target);
    motionShared_ = true;
    speed = behaviourSpeed;
    target = behaviourTarget;
}

void BaseObject::releaseMotion() { motionShared_ = false; }

void BaseObject::writeMotionBack() {
    if (!motionShared_ || !customClass) return;
    customClass->speed = speed;
    customClass->target = target;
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

} // namespace qm
