// The hooks a behaviour object attached to a sprite receives, and the flags
// the scene pass exchanges with it. The behaviour framework implements this
// interface; the scene only drives it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "math/math.h"

namespace qm {

class BaseObject;

class SpriteBehaviour {
public:
    virtual ~SpriteBehaviour() = default;

    virtual void OnLevelLoaded() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnLevelEnded() {}
    virtual void OnTargetPos() {}
    virtual void onEvent(const std::string& word) { (void)word; }

    // Set by the sprite that owns the behaviour.
    std::string parentName;
    std::string name;
    BaseObject* parent = nullptr;       // valid while the sprite lives
    std::vector<std::string> extraFields;

    int first_call = 1;   // OnLevelLoaded has not run yet
    int mDown = 0;        // the behaviour wants mouse tests on its sprite
    int mState = 0;       // its sprite was clicked
    int mOver = 0;        // the mouse is over its sprite
    int mStateScene = 0;  // the mouse was clicked somewhere this frame
    float rSpeed = 0;     // the sprite's rotation speed, mirrored
    // Movement shared with the sprite: the sprite adopts them after the
    // behaviour's update and writes its own state back after moving.
    Vec2 speed, target;
};

// Creates the behaviour for a class name; nullptr for classes without one.
using BehaviourFactory = std::function<std::unique_ptr<SpriteBehaviour>(const std::string& className)>;

// A particle effect following a sprite.
class AttachedEffect {
public:
    virtual ~AttachedEffect() = default;
    virtual void setPosition(float x, float y) = 0;
    virtual bool finished() const = 0;
    virtual void destroy() = 0;
};

} // namespace qm
