#include "logic/rule_events.h"

#include "base/event_kinds.h"
#include "events/event_manager.h"
#include "logic/interaction_context.h"
#include "logic/item_codes.h"
#include "logic/named_commands.h"
#include "logic/object_commands.h"
#include "logic/pickup.h"
#include "scene/level_data.h"
#include "scene/scene_lists.h"
#include "scene/scene_object.h"
#include "scene/sprite.h"

namespace qm {

void connectRuleEvents(EventManager& events, RuleEventTargets t) {
    EventHooks& hooks = events.hooks;
    hooks.LevelRequest = [&levels = t.levels](const std::string& request) { levels.AcceptLoadRequest(request); };
    hooks.CurrentSceneName = [&lists = t.rules.core.lists] { return lists.curScene.sname; };
    hooks.DoCommand = [&rules = t.rules](const std::string& command) { DoCommand(rules, command); };
    hooks.On_BO_Event = [&objects = t.objects](EventReceiver& object, const std::string& action) {
        if (auto* sprite = dynamic_cast<Sprite*>(&object)) On_BO_Event(objects, *sprite, action);
    };
    hooks.Process_SceneObject_Event = [&rules = t.rules](HotspotReceiver& h, int kind, const std::string& action,
                                                         const std::string& code) {
        if (auto* hotspot = dynamic_cast<SceneObject*>(&h))
            Process_SceneObject_Event(rules, *hotspot, kind, action, code);
    };
    // An item a scene is about to hand over (a puzzle's prize, given a few
    // seconds after the solve) holds a load back as a flying one does: left
    // at once, by the hint or the back button, the scene would keep it.
    hooks.ItemsFlying = [&pickup = t.pickup.state, &events] {
        if (!pickup.flyingItems.empty()) return true;
        for (const Event& e : events.EVENT_LIST())
            if (e.event_type == OBJECT_EVENT && e.action.ends_with(":give")) return true;
        return false;
    };
    hooks.FinishFlyingItems = [&pickup = t.pickup] { FinishFlyingItems(pickup); };
}

}  // namespace qm
