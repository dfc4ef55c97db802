// Taking objects out of a scene: hidden objects rise, sway and fall out of
// the picture and are crossed off the bar's list; inventory items fly into
// the bar. Each taken object runs a small state machine, stepped every frame
// (state 1 taken, 2 rising, 3 flying, 4 arrived). The last hidden object of a
// scene completes it: the reward is shown and given, the scene's lock is
// finished and the player goes back where the scene was opened from.
#pragma once

#include <string>

#include "logic/interaction_context.h"
#include "logic/object_commands.h"

namespace qm {

class Random;
class Sprite;

struct PickupContext {
    RuleContext& rules;
    PickupState& state;
    Random& random;
    // True while the level fade runs (nothing is stepped then).
    bool levelFading = false;
};

// One frame of a scene or front object's pick-up ("HO_Class", "IO_Class").
void PickupStep(PickupContext& ctx, Sprite& object);
// The hidden-object scene on screen is completed.
void OnHOFinished(PickupContext& ctx);
// Finishes the lock of a completed hidden-object scene (its table row).
void FinishHOSceneLock(PickupContext& ctx, const std::string& scene);
// The item arrives in the inventory bar (also for an item in flight when the
// game quits, so it is not lost).
void ReceiveItem(PickupContext& ctx, Sprite& object);
// A level load waits for objects in flight: they arrive at once.
void FinishFlyingItems(PickupContext& ctx);

// The reward row of a hidden-object scene (game content).
struct HiddenSceneReward {
    const char* scene;
    const char* reward;
    const char* lock;      // finished by a code event "Finish"; "" for none
    const char* variable;  // set on completion; "" for none
    int value;
    bool unblocksMenu;  // the last scene hands input back at once
};
const HiddenSceneReward* FindHiddenSceneReward(const std::string& scene);

}  // namespace qm
