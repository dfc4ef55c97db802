// The world's step that connects the level switch: the leave and entry hooks,
// the menu screens' level, what does not outlive a scene, the footsteps, the
// open scenes' glow and the inventory's items.
#include "app/world.h"

#include "gui/inventory.h"
#include "logic/level_hooks.h"
#include "logic/scene_roles.h"

namespace qm {

void GameWorld::wireLevelSwitch() {
    levels.menuScenes = sceneRoles().menus;
    levels.hooks.OnLevelLeaving = [this](const std::string& from, const std::string& to) {
        OnLevelLeaving(rules, from, to);
        if (menus && sceneKey(from) == "options") menus->CloseMenuScreen();
    };
    // The entry hook also replays the parked code events.
    levels.hooks.OnLevelEntered = [this](const std::string& scene, const std::string& param) {
        OnLevelEntered(rules, scene, param);
        if (!menus) return;
        menus->SceneEntered(sceneKey(scene));
        if (sceneKey(scene) == "options") menus->OpenMenuScreen(param);
    };
    // The hint pointer, the morph dialog and the note shown do not outlive
    // their scene.
    levels.hooks.OnUnloadStart = [this] {
        cursor2.show = 0;
        hideMorphDialog();
        notes.Hide();
    };
    levels.hooks.OnLoadStart = [this] { OnLevelLoadStart(state); };
    levels.hooks.DestroyAllEffects = [this] { effects.DestroyAllEffects(); };
    levels.hooks.PlayFootsteps = [this](const std::string& from, const std::string& to) {
        PlayFootsteps(rules, from, to);
    };
    levels.hooks.CreateOpenSceneGlow = [this](SceneObject& h) {
        CreateOpenSceneGlow(h, effects, progress, basics.options);
    };
    levels.hooks.LoadInventoryItems = [this] {
        if (Inventory* bar = gui.inventory()) bar->loadItems();
    };
}

}  // namespace qm
