// Where the behaviour hooks run. The scene pass calls these per object so
// the order lives in one place:
//
// InitClass (level loader after reading the object; frame loop for an object
//   still marked for initialisation): a fresh behaviour from the registry for
//   the owner's class, its parentName/parent set and its dynamic fields
//   parsed. Any earlier behaviour is released. No hook is called.
//
// RunSceneObject, once per frame for each object of the scene list, in list
// order:
//   0. mStateScene := 0 (the flag belongs to the frame of its click only)
//   1. owner.useMouseEvents := behaviour.mDown
//   2. every pending class event (kind 4) for the owner's name -> onEvent(word),
//      in queue order
//   3. updateClass: OnLevelLoaded on the first call, Update afterwards
//   owner.beforeDrawing() (with or without a behaviour)
//   4. only when the owner isDrawn() (image, visible, enabled):
//      a. owner.moveAndAnimate()           (may call OnTargetPos)
//      b. owner.testMouse(): Hit -> mState = 1 (without a behaviour:
//         clickedWithoutBehaviour), Over -> mOver = 1
//      c. mStateScene := 1 if the mouse button was hit this frame, else 0
//      d. Update (the second call of the frame)
//      e. owner.shareMotion(behaviour.speed, behaviour.target)
//      f. owner.drawSelf(), owner.afterDraw()
//      g. LateUpdate
//   A hidden or disabled owner thus gets OnLevelLoaded / one Update per frame
//   but no click flags, no second Update and no LateUpdate. A click of the
//   frame reaches a behaviour's mStateScene in its second Update only, once.
//
// RunFrontObject (items flying into the inventory): updateClass, then the
// movement step and drawing; no events, no mouse test, no second Update, no
// LateUpdate. The caller runs it only for owners that have a picture; an
// invisible one still moves (drawSelf leaves it out).
//
// DetachBehaviour (level unload, for each object in list order):
//   OnLevelEnded, then parent cleared, extraFields emptied, position/target/
//   speed cleared, the owner's motion released and customClass cleared.
#pragma once

#include "behaviours/behaviour_owner.h"
#include "behaviours/class_registry.h"

#include <string>
#include <string_view>
#include <vector>

namespace qm {

// The pending class events of the run queue (the event scheduler's).
class ClassEventQueue {
public:
    virtual ~ClassEventQueue() = default;
    // Removes and returns the words of every pending class event addressed
    // to objectName, in queue order.
    virtual std::vector<std::string> takeClassEvents(std::string_view objectName) = 0;
};

void InitClass(BehaviourOwner& owner, const BehaviourRegistry& registry);
// Without a registry no class name has a behaviour: any earlier one is
// released all the same.
void InitClass(BehaviourOwner& owner, const BehaviourRegistry* registry);
void updateClass(BehaviourOwner& owner);
void RunSceneObject(BehaviourOwner& owner, ClassEventQueue& events, bool mouseHitThisFrame);
void RunFrontObject(BehaviourOwner& owner);
// Called by the owner's movement step when its vertical movement reaches the
// target.
void NotifyTargetReached(BehaviourOwner& owner);
void DetachBehaviour(BehaviourOwner& owner);

}  // namespace qm
