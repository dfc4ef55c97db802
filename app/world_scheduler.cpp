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
    events.hooks.ItemsFlying = [this] { return !pickup.flyingItems.empty(); };
    events.hooks.FinishFlyingItems = [this] { FinishFlyingItems(pickupCtx); };
    events.hooks.tutorials = &tutorials;
    events.hooks.tutorialHolds = tutorialHolds();
}

}  // namespace qm
