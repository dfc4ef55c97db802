// Object commands: scripted changes to a scene object by name. The scheduler
// keeps "name:verb[:arg[:arg]]" in its run queue until an object of that name
// is drawn and then hands the text, verb first, to On_BO_Event.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "logic/interaction_context.h"

namespace qm {

class Sprite;

// Objects on their way into the inventory, and the item being received in
// the item window (filled here by "show" and "give", used by the pick-up).
struct PickupState {
    std::vector<std::shared_ptr<Sprite>> flyingItems;
    Sprite* receivedItem = nullptr;
};

// A level load is due while items fly: each of them is told to arrive at
// once (state 4, done); the pick-up step then takes it out of the list.
void FinishFlyingItems(PickupState& pickup);

struct ObjectCommandContext {
    RuleContext& rules;
    PickupState& pickup;
};

// Runs one command on the object; verbs are exact and case-sensitive.
void On_BO_Event(ObjectCommandContext& ctx, Sprite& object, const std::string& text);

} // namespace qm
