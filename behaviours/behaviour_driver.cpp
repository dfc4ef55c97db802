#include "behaviours/behaviour_driver.h"

#include "behaviours/dynamic_fields.h"

namespace qm {

// Destroying an owner frees its behaviour without any hook, so OnLevelEnded runs only if
// DetachBehaviour came first.
BehaviourOwner::~BehaviourOwner() = default;

namespace {

// The owner must stop using the behaviour's vectors before they go away.
void releaseBehaviour(BehaviourOwner& owner) {
    if (!owner.customClass) return;
    // The owner may still hold references to speed and target inside the behaviour, so this must
    // come before the reset.
    owner.releaseMotion();
    owner.customClass->parent = nullptr;
    owner.customClass.reset();
}

}  // namespace

void InitClass(BehaviourOwner& owner, const BehaviourRegistry& registry) {
    releaseBehaviour(owner);
    owner.customClass = registry.CreateCustomClass(owner.ownerClass());
    CClass* behaviour = owner.customClass.get();
    if (!behaviour) return;
    behaviour->parentName = owner.ownerName();
    behaviour->parent = &owner;
    BehaviourFields fields = ParseDynamicFields(owner.ownerDynamicFields());
    behaviour->name = std::move(fields.name);
    behaviour->extraFields = std::move(fields.extraFields);
}

void InitClass(BehaviourOwner& owner, const BehaviourRegistry* registry) {
    if (registry) {
        InitClass(owner, *registry);
        return;
    }
    releaseBehaviour(owner);
}

void updateClass(BehaviourOwner& owner) {
    CClass* behaviour = owner.customClass.get();
    if (!behaviour) return;
    // A fresh behaviour starts with first_call at 1, so its first call here runs OnLevelLoaded in
    // place of Update, not both.
    if (behaviour->first_call == 1) {
        behaviour->OnLevelLoaded();
        behaviour->first_call = 0;
    } else {
        behaviour->Update();
    }
}

void RunSceneObject(BehaviourOwner& owner, ClassEventQueue& events, bool mouseHitThisFrame) {
    if (CClass* behaviour = owner.customClass.get()) {
        // The flag of the last frame's click is cleared before any hook runs,
        // or the first Update would take that click a second time.
        behaviour->mStateScene = 0;
        owner.setUseMouseEvents(behaviour->mDown);
        for (const std::string& word : events.takeClassEvents(owner.ownerName())) {
            // A hook may replace or drop the behaviour; stop delivering then.
            if (owner.customClass.get() != behaviour) break;
            behaviour->onEvent(word);
        }
        updateClass(owner);
    }
    owner.beforeDrawing();
    if (!owner.isDrawn()) return;

    owner.moveAndAnimate();
    const MouseContact contact = owner.testMouse();
    CClass* behaviour = owner.customClass.get();
    if (contact == MouseContact::Hit) {
        if (behaviour) behaviour->mState = 1;
        else owner.clickedWithoutBehaviour();
    } else if (contact == MouseContact::Over && behaviour) {
        behaviour->mOver = 1;
    }
    if (behaviour) {
        behaviour->mStateScene = mouseHitThisFrame ? 1 : 0;
        behaviour->Update();
    }
    // Update may have released the behaviour (a re-initialised owner).
    if ((behaviour = owner.customClass.get())) owner.shareMotion(behaviour->speed, behaviour->target);
    owner.drawSelf();
    owner.afterDraw();
    if ((behaviour = owner.customClass.get())) behaviour->LateUpdate();
}

void RunFrontObject(BehaviourOwner& owner) {
    if (owner.customClass) owner.customClass->mStateScene = 0;  // no click reaches a front object
    updateClass(owner);
    owner.moveAndAnimate();
    owner.drawSelf();
}

void NotifyTargetReached(BehaviourOwner& owner) {
    if (owner.customClass) owner.customClass->OnTargetPos();
}

void DetachBehaviour(BehaviourOwner& owner) {
    CClass* behaviour = owner.customClass.get();
    if (!behaviour) return;
    // The hook runs first, while parent, extraFields and the vectors are still intact.
    behaviour->OnLevelEnded();
    behaviour->extraFields.clear();
    behaviour->position = Vec2{};
    behaviour->target = Vec2{};
    behaviour->speed = Vec2{};
    releaseBehaviour(owner);
}

}  // namespace qm
