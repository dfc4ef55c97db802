// The progress queries and updates on the current profile's records.
#include "save/player_manager.h"

#include "base/log.h"
#include "base/text.h"

namespace qm {

// An unknown name, or no profile, clears curLvlName_ but leaves oldOneName_ alone. Names starting
// with "W" become current without replacing oldOneName_: after "A1" and then "W1", curLvl() finds
// W1 while oldOne() still finds A1.
void PlayerManager::getLevel(std::string_view name) {
    if (!curent || !curent->findLevel(name)) {
        curLvlName_.clear();
        return;
    }
    curLvlName_ = std::string(name);
    if (!startsWith(name, "W")) oldOneName_ = std::string(name);
}

// Only names are stored and the record is looked up on each call, so the result is null when no
// profile is loaded, the name is empty or the record is gone.
LvlData* PlayerManager::curLvl() { return curent && !curLvlName_.empty() ? curent->findLevel(curLvlName_) : nullptr; }
LvlData* PlayerManager::oldOne() { return curent && !oldOneName_.empty() ? curent->findLevel(oldOneName_) : nullptr; }

std::int32_t PlayerManager::isLevelComplited(std::string_view name) const {
    const LvlData* level = curent ? curent->findLevel(name) : nullptr;
    return level ? level->completed : 0;
}

std::string PlayerManager::getLevelClass(std::string_view name) const {
    const LvlData* level = curent ? curent->findLevel(name) : nullptr;
    return level ? level->lvlType : std::string();
}

void PlayerManager::levelCompleted() {
    LvlData* level = curLvl();
    if (!level) return;
    level->completed = 1;
    // The SO record tied to a level carries its name plus a suffix: completing "A1" marks
    // "A1-Lock". Without such a record only the level itself changes.
    setSO_Finish(level->name + "-Lock");
}

std::int32_t PlayerManager::isCurLevelCompleted() {
    LvlData* level = curLvl();
    return level ? level->completed : 0;
}

// -1 means the level is unknown or not a "HiddenScene". The "-1" test matches anywhere in the
// name, so a completed "H2-1" gives 0, and so does "H2-10".
std::int32_t PlayerManager::CheckLevel(std::string_view name) const {
    const LvlData* level = curent ? curent->findLevel(name) : nullptr;
    if (!level || level->lvlType != "HiddenScene") return -1;
    return level->completed == 1 && name.find("-1") == std::string_view::npos ? 1 : 0;
}

// 0 can mean no current level or nothing left to find, while -1 means the level has no such
// record.
std::int32_t PlayerManager::getHO_Item(std::string_view name) {
    LvlData* level = curLvl();
    if (!level) return 0;
    HO_Item_Data* item = level->findHO(name);
    return item ? item->count : -1;
}

std::int32_t PlayerManager::getIO_Item(std::string_view name, std::string_view /*code*/) {
    LvlData* level = curLvl();
    if (!level) return 0;
    IO_Item_Data* item = level->findIO(name);
    return item ? item->count : -1;
}

// Works on the named level rather than the current one. The first record with the code decides,
// and an unknown code gives 0, not -1.
std::int32_t PlayerManager::getIObyCode(std::string_view levelName, std::string_view code) const {
    const LvlData* level = curent ? curent->findLevel(levelName) : nullptr;
    if (!level) return 0;
    for (const IO_Item_Data& item : level->IO_item_list) {
        if (item.code == code) return item.count;
    }
    return 0;
}

std::int32_t PlayerManager::getRO_Item(std::string_view name) {
    LvlData* level = curLvl();
    if (!level) return 0;
    RO_Data* item = level->findRO(name);
    return item ? item->visible : -1;
}

// An empty result covers three cases: no current level, no such record, or a record without a
// position.
std::optional<Vec2> PlayerManager::getRO_Pos(std::string_view name) {
    LvlData* level = curLvl();
    RO_Data* item = level ? level->findRO(name) : nullptr;
    return item ? item->position : std::nullopt;
}

std::int32_t PlayerManager::getSO_Item(std::string_view name) const {
    if (!curent) return 0;
    const SO_Data* so = curent->findSO(name);
    return so ? so->locked : -1;
}

std::int32_t PlayerManager::isSO_Finished(std::string_view name) const {
    if (!curent) return 0;
    const SO_Data* so = curent->findSO(name);
    return so ? so->finished : -1;
}

void PlayerManager::setHO_Item(std::string_view name) {
    if (LvlData* level = curLvl()) level->foundHOItem(name, "NAME");
}

// The code is only logged; foundIOItem matches by name alone.
void PlayerManager::setIO_Item(std::string_view name, std::string_view code) {
    log().debug("foundIOItem " + std::string(name) + " " + std::string(code));
    if (LvlData* level = curLvl()) level->foundIOItem(name, code);
}

void PlayerManager::setRO_Item(std::string_view name, std::int32_t visible, std::optional<Vec2> position) {
    LvlData* level = curLvl();
    RO_Data* item = level ? level->findRO(name) : nullptr;
    if (!item) return;
    item->visible = visible;
    // A call without a position keeps the stored one, so it can't be cleared here.
    if (position) item->position = position;
}

// Changes every record of that name, whereas updateSO_Item changes the first one only.
void PlayerManager::setSO_Item(std::string_view name, std::int32_t locked) {
    if (!curent) return;
    for (SO_Data& so : curent->SO_list)
        if (so.name == name) so.locked = locked;
}

void PlayerManager::setSO_Finish(std::string_view name) {
    if (!curent) return;
    for (SO_Data& so : curent->SO_list) {
        if (so.name != name) continue;
        so.locked = 1;
        so.finished = 1;
    }
}

void PlayerManager::updateSO_Item(std::string_view name, std::int32_t locked, std::int32_t finished) {
    SO_Data* so = curent ? curent->findSO(name) : nullptr;
    if (!so) return;
    so->locked = locked;
    so->finished = finished;
}

}  // namespace qm
