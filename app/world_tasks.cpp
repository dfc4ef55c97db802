// The world's step that connects the task list and the hints: the scene tree,
// the profile's task file, what the hint asks of the inventory and the scene.
#include "app/world.h"

#include "catalogue/scene_behaviour.h"
#include "gui/inventory.h"
#include "logic/player_tasks.h"

namespace qm {

TaskEnv GameWorld::taskEnv() {
    return TaskEnv{rules,
                   nav,
                   taskProgress,
                   basics.random,
                   PlayerTaskFiles(game.players),
                   folders.gameDir / "data" / "managed" / "navLinks.xml",
                   [this] {
                       std::vector<std::string> names;
                       // The list's entries still to find: an object hidden twice
                       // stays a candidate until its second one is found.
                       if (Inventory* bar = gui.inventory())
                           for (const inv_hiddenItem& item : bar->ITEMS)
                               if (item.cnt > 0) names.push_back(item.name);
                       return names;
                   },
                   [this] { return pickup.lastHintTarget; },
                   folders.gameDir / "data" / "managed" / "tasks.xml",
                   [this](const std::string& object) {
                       const std::shared_ptr<Sprite> s = lists.findSprite(object);
                       auto* b = s ? dynamic_cast<SceneBehaviour*>(s->customClass.get()) : nullptr;
                       return b ? b->hint() : HintAnswer{};
                   },
                   [this](const std::string& code) {
                       const Inventory* bar = gui.inventory();
                       if (!bar) return false;
                       for (const auto& item : bar->inventoryItems)
                           if (item->code == code) return true;
                       return false;
                   }};
}

void GameWorld::wireHints() {
    nav.Init(folders.gameDir / "data" / "managed" / "navGraph.xml");
    guiHandlers.requestHint = [this] { return taskManager.ShowHint(); };
    guiHandlers.closeHiddenTutorial = [this] { tutorials.Unload("Hidden"); };
}

}  // namespace qm
