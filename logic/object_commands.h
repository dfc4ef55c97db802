// Object commands: scripted changes to a scene object by name. The scheduler
// keeps "name:verb[:arg[:arg]]" in its run queue until an object of that name
// is drawn and then hands the text, verb first, to On_BO_Event.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace qm {

class ClickGate;
class HintsApi;
class InteractionProgress;
class Log;
class Sprite;
class Var_Stack;
struct RuleContext;
struct SceneLists;

// Objects on their way into the inventory, and the item being received in
// the item window (filled here by "show" and "give", used by the pick-up).
struct PickupState {
    std::vector<std::shared_ptr<Sprite>> flyingItems;
    Sprite* receivedItem = nullptr;
    int pickCounter = 0;         // picks the pick-up sound; shared by both kinds
    std::string lastHintTarget;  // the object whose pick-up started last
};

// A level load is due while items fly: each of them is told to arrive at
// once (state 4, done); the pick-up step then takes it out of the list.
void FinishFlyingItems(PickupState& pickup);

// What the object commands use: the object records of the progress, the
// click gate (blocked while a shown item flies to the bar), the scene lists,
// the hint sparkle, one variable, the log, and the items taken.
struct ObjectCommandContext {
    // The parts of the rules' context the commands use.
    ObjectCommandContext(RuleContext& rules, PickupState& pickup);

    InteractionProgress& progress;
    ClickGate& clicks;
    SceneLists& lists;
    HintsApi& hints;
    Var_Stack& vars;
    Log& log;
    PickupState& pickup;
};

// The float variable the verb "alpha" sets an object's alpha from (the
// game's is in logic/rules/object_command_variables.cpp).
extern const char* const kAlphaVerbVariable;

// Runs one command on the object; verbs are exact and case-sensitive.
void On_BO_Event(ObjectCommandContext& ctx, Sprite& object, const std::string& text);

}  // namespace qm
