// The scene object a behaviour is attached to, as the behaviour framework
// sees it. The scene's BaseObject derives from BehaviourOwner and implements
// the steps of its own frame; the driver (behaviour_driver.h) calls them in
// the fixed order around the behaviour's hooks.
#pragma once

#include "behaviours/cclass.h"

#include <memory>
#include <string>

namespace qm {

enum class MouseContact { None, Over, Hit };

class BehaviourOwner {
public:
    virtual ~BehaviourOwner();

    // What the attach step reads.
    virtual const std::string& ownerName() const = 0;
    virtual const std::string& ownerClass() const = 0;  // the `class` of the level file
    virtual const std::string& ownerDynamicFields() const = 0;

    virtual void setUseMouseEvents(int value) = 0;
    // The owner's own steps after the behaviour's first update of the frame,
    // whether it is drawn or not (role changes, the pick-up step). They may
    // hide or disable it, so isDrawn is asked afterwards.
    virtual void beforeDrawing() {}
    // Has an image, is visible and is enabled: only then is it moved,
    // hit-tested and drawn.
    virtual bool isDrawn() const = 0;

    // The owner's own frame steps, in the order the driver calls them.
    virtual void moveAndAnimate() = 0;  // may call NotifyTargetReached
    // The pixel-exact mouse test with the owner's own conditions
    // (useMouseEvents, visible, the "O-" code check). Hit = a click this
    // frame on the owner, Over = the cursor rests on it.
    virtual MouseContact testMouse() = 0;
    // A hit on an owner without a behaviour (posts the sprite-click event).
    virtual void clickedWithoutBehaviour() {}
    // From now on the owner moves with the behaviour's speed and target
    // vectors (it keeps references to them); releaseMotion makes it use its
    // own vectors again, with their current values.
    virtual void shareMotion(Vec2& speed, Vec2& target) = 0;
    virtual void releaseMotion() = 0;
    virtual void drawSelf() = 0;
    virtual void afterDraw() {}  // the owner's own LastUpdate (sparkle)

    std::unique_ptr<CClass> customClass;
};

}  // namespace qm
