// Where the scheduler's due events go in the rules: the level requests to the
// level switch, the named commands, the object commands to the drawn sprite,
// the code events to the hotspot, and the pick-up a load waits for. Set here,
// so a due event goes from the scheduler straight to the rule that runs it.
#pragma once

namespace qm {

class EventManager;
class LevelData;
struct ObjectCommandContext;
struct PickupContext;
struct RuleContext;

struct RuleEventTargets {
    RuleContext& rules;
    ObjectCommandContext& objects;
    PickupContext& pickup;
    LevelData& levels;
};

// Fills the scheduler's hooks but its tutorial gate and holds (the GUI's).
void connectRuleEvents(EventManager& events, RuleEventTargets targets);

}  // namespace qm
