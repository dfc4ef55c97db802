// The player manager's records as the morphing objects read and write them.
#include "app/player_progress.h"

#include "save/player_manager.h"

namespace qm {

bool PlayerMorphs::isMorphing(const std::string& name) const {
    const Player* p = pm_.getPlayer();
    return p && p->isMorphing(name);
}
void PlayerMorphs::removeMorphing(const std::string& name) {
    if (Player* p = pm_.getPlayer()) p->removeMorphing(name);
}
int PlayerMorphs::total() const { return static_cast<int>(pm_.gameMorphs().size()); }
int PlayerMorphs::found() const { return found(pm_); }
int PlayerMorphs::found(PlayerManager& pm) {
    // Counted against the levels' list, so names a save may hold that no
    // level has any more count for nothing.
    const Player* p = pm.getPlayer();
    int n = 0;
    for (const std::string& name : pm.gameMorphs())
        if (!p || !p->isMorphing(name)) ++n;
    return p ? n : 0;
}

}  // namespace qm
