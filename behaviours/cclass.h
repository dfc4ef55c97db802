// The behaviour base CClass: logic of its own attached to one scene object
// (a puzzle piece, a lever, a fish, the skip button) by the class name in the
// level file. The framework calls the six hooks; behaviour_driver.h says when.
#pragma once

#include "math/math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qm {

class BehaviourOwner;

class CClass {
public:
    virtual ~CClass() = default;

    std::string parentName;            // the owner's name, set on attach
    std::string name;                  // the "name:" token of the dynamic fields
    BehaviourOwner* parent = nullptr;  // the owner; cleared on detach
    Vec2 position;                     // free for subclasses
    Vec2 target;                       // shared into the owner's movement target
    float rotation = 0;
    float autoRotation = 0;
    Vec2 speed;               // shared into the owner's movement speed
    float rSpeed = 0;         // the owner's rotSpeed, refreshed by its movement step
    std::int32_t mState = 0;  // clicked on the owner's pixels; the behaviour resets it
    std::int32_t mOver = 0;   // hovered; never reset by the framework
    std::string state;
    std::int32_t mDown = 0;                // wants mouse input (copied to useMouseEvents)
    bool toBeFound = false;                // a collectible the player looks for: no one points the way to it
    std::int32_t mStateScene = 0;          // the mouse was clicked anywhere this frame (second Update only)
    std::vector<std::string> extraFields;  // the dynamic-field tokens other than "name:"
    std::int16_t first_call = 1;           // 1 until OnLevelLoaded has run

    virtual int OnLevelLoaded() = 0;                   // first update after the attach
    virtual int Update() = 0;                          // per frame (twice for a drawn owner)
    virtual int LateUpdate() = 0;                      // after the owner was drawn
    virtual int OnLevelEnded() = 0;                    // the level is being unloaded
    virtual int OnTargetPos() = 0;                     // the owner's movement reached its target
    virtual int onEvent(const std::string& text) = 0;  // a class event's word
};

// The empty behaviour, the pattern for writing a new one. Not in the
// class-name table, so a level file cannot create it.
class MFTemplate : public CClass {
public:
    int OnLevelLoaded() override {
        mDown = 1;
        return 0;
    }
    int Update() override {
        if (mState) mState = 0;
        return 0;
    }
    int LateUpdate() override { return 0; }
    int OnLevelEnded() override { return 0; }
    int OnTargetPos() override { return 0; }
    int onEvent(const std::string&) override { return 0; }
};

}  // namespace qm
