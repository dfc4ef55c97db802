// The world's step that connects the event scheduler: where each kind of due
// event goes (the level switch, the named commands, the object commands, the
// hotspots' code events), the pick-up it waits for, and the tutorial gate.
#include "app/world.h"

#include "logic/named_commands.h"
#include "logic/object_commands.h"
#include "logic/pickup.h"
#include "logic/tutorial_holds.h"

namespace qm {

void GameWorld::wireScheduler() {
    events.hooks.LevelRequest = [this](const std::string& request) { levels.AcceptLoadRequest(request); };
    events.hooks.CurrentSceneName = [this] { return lists.curScene.sname; };
    events.hooks.DoCommand = [this](const std::string& command) { DoCommand(rules, command); };
    events.hooks.On_BO_Event = [this](EventReceiver& object, const std::string& action) {
        if (auto* sprite = dynamic_cast<Sprite*>(&object)) On_BO_Event(objectCommands, *sprite, action);
    };
    events.hooks.Process_SceneObject_Event = [this](HotspotReceiver& h, int kind, const std::string& action,
                                                    const std::string& code) {
        if (auto* hotspot = dynamic_cast<SceneObject*>(&h))
            Process_SceneObject_Event(rules, *hotspot, kind, action, code);
    };
    // An item a scene is about to hand over (a puzzle's prize, given a few
    // seconds after the solve) holds a load back as a flying one does: left
    // at once, by the hint or the back button, the scene would keep it.
    events.hooks.ItemsFlying = [this] {
        if (!pickup.flyingItems.empty()) return true;
        for (const Event& e : events.EVENT_LIST())
            if (e.event_type == OBJECT_EVENT && e.action.ends_with(":give")) return true;
        return false;
    };
    events.hooks.FinishFlyingItems = [this] { FinishFlyingItems(pickupCtx); };
    events.hooks.tutorials = &tutorials;
    events.hooks.tutorialHolds = tutorialHolds();
}

}  // namespace qm
