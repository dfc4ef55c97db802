// The world's step that connects the event scheduler: the rules take the due
// events (logic/rule_events.cpp), the tutorials are its gate.
#include "app/world.h"

#include "logic/rule_events.h"
#include "logic/tutorial_holds.h"

namespace qm {

void GameWorld::wireScheduler() {
    connectRuleEvents(events, {.rules = rules, .objects = objectCommands, .pickup = pickupCtx, .levels = levels});
    events.hooks.tutorials = &tutorials;
    events.hooks.tutorialHolds = tutorialHolds();
}

}  // namespace qm
