// The developer's live reload: the scene on screen, its layouts and the
// effects library read again from disk, the player kept where they were.
#include "app/world.h"

#include "scene/asset_paths.h"

namespace qm {

void GameWorld::reloadFromDisk() {
    if (!sceneShown()) return;
    const Scene& cur = lists.curScene;
    const std::string request = cur.param.empty() ? cur.name : cur.name + ":" + cur.param;
    basics.log.line("Reload >> " + request + " from disk");
    // No effect of the old library may outlive it: the hint's sparkle and
    // the scene's objects (and their effects) go before the library does.
    taskManager.destroyHintSparkle();
    progress.SaveData();
    gui.ReloadLayouts();
    levels.UnloadLevelAsync();
    effects.reloadLibrary();
    levels.StartToLoadLevel(request);
    levels.SwitchLevels();
    if (levels.hooks.LoadInventoryItems) levels.hooks.LoadInventoryItems();
}

std::vector<std::filesystem::path> GameWorld::contentFiles() const {
    std::vector<std::filesystem::path> files = gui.layoutFiles();
    if (!lists.curScene.name.empty()) files.emplace_back(levelPath(folders.gameDir, lists.curScene.name));
    files.push_back(folders.gameDir / "data" / "effects" / "qmr.eff");
    if (!lists.curScene.sname.empty())
        files.push_back(folders.gameDir / "data" / "effects" / "lvl" / (lists.curScene.sname + ".eff"));
    return files;
}

}  // namespace qm
