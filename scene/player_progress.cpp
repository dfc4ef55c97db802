// The player manager's records as the scene and the rules read and write
// them.
#include "scene/player_progress.h"

#include "save/player_manager.h"
#include "save/var_stack.h"

namespace qm {

// The manager's answer is passed on unchanged, including its value for an object without a saved
// state.
int PlayerProgress::getIO_Item(const std::string& name, const std::string& code) { return pm_.getIO_Item(name, code); }
int PlayerProgress::getHO_Item(const std::string& name) { return pm_.getHO_Item(name); }
int PlayerProgress::getRO_Item(const std::string& name) { return pm_.getRO_Item(name); }
std::optional<Vec2> PlayerProgress::getRO_Pos(const std::string& name) { return pm_.getRO_Pos(name); }
int PlayerProgress::getSO_Item(const std::string& name) { return pm_.getSO_Item(name); }
// Without a current profile the answer is 0, not finished, the same as NoProgress gives.
int PlayerProgress::isFinished(const std::string& code) {
    Player* p = pm_.getPlayer();
    return p ? p->isFinished(code) : 0;
}
int PlayerProgress::isLocked(const std::string& code) {
    Player* p = pm_.getPlayer();
    return p ? p->isLocked(code) : 0;
}
bool PlayerProgress::isLevelComplited(const std::string& name) { return pm_.isLevelComplited(name) != 0; }
std::string PlayerProgress::getLevelClass(const std::string& name) { return pm_.getLevelClass(name); }
void PlayerProgress::getLevel(const std::string& sname) { pm_.getLevel(sname); }
void PlayerProgress::SaveData() { pm_.SaveData(); }
// Goes to the player's own record, so without a current profile the change is dropped silently.
void PlayerProgress::SetFinished(const std::string& code, int finished, int locked) {
    if (Player* p = pm_.getPlayer()) p->SetFinished(code, finished, locked);
}
void PlayerProgress::setLocked(const std::string& code, int locked) { pm_.setSO_Item(code, locked); }
bool PlayerProgress::isCurLevelCompleted() { return pm_.isCurLevelCompleted() != 0; }
// Passes no position, only the visibility; updateROItem is the call that carries both.
void PlayerProgress::setRO_Item(const std::string& name, int visible) { pm_.setRO_Item(name, visible, std::nullopt); }
// Writes straight to the current level's record, and does nothing while there is none.
void PlayerProgress::updateROItem(const std::string& name, int visible, const std::string& position) {
    if (LvlData* l = pm_.curLvl()) l->updateROItem(name, visible, position);
}
// No current level record counts as not finished.
bool PlayerProgress::isIOFinished(const std::string& name) {
    LvlData* l = pm_.curLvl();
    return l && l->isIOFinished(name);
}
void PlayerProgress::setHO_Item(const std::string& name) { pm_.setHO_Item(name); }
void PlayerProgress::setIO_Item(const std::string& name, const std::string& code) { pm_.setIO_Item(name, code); }
void PlayerProgress::setLevelCompleted() { pm_.levelCompleted(); }
// Same query as isLevelComplited, under the name the other interface uses; a change to one belongs
// in both.
bool PlayerProgress::levelIsCompleted(const std::string& level) { return pm_.isLevelComplited(level) != 0; }
// Looks the level up by name in the current profile, so it need not be the level on screen. The
// pairs are copies in record order, which stay valid when the records change later. No profile or
// no such level gives an empty list.
std::vector<std::pair<std::string, int>> PlayerProgress::hiddenObjects(const std::string& level) {
    std::vector<std::pair<std::string, int>> out;
    const Player* p = pm_.getPlayer();
    if (const LvlData* l = p ? p->findLevel(level) : nullptr) {
        for (const HO_Item_Data& ho : l->HO_item_list) out.emplace_back(ho.name, ho.count);
    }
    return out;
}

// The store is held by reference and nothing is cached here, so each read asks it again.
std::string StoreVariables::getString(const std::string& name) const { return vars_.LoadString(name); }
void StoreVariables::setString(const std::string& name, const std::string& value) { vars_.SaveString(name, value); }

}  // namespace qm
