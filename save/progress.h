// The progress records of one player profile: per level, the hidden objects
// still to find (HO), the pick-up items still lying in the scene (IO) and the
// remembered objects (RO); per profile, the scene-object states (SO), the
// levels and the morphing objects not yet found.
#pragma once

#include "math/math.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

struct HO_Item_Data {
    std::string name;
    std::string text;
    std::int32_t count = 0;    // instances still to find
    std::int32_t visible = 0;  // carried, not used
};

struct IO_Item_Data {
    std::string name;
    std::string code;           // the part of the item field before ";"
    std::string dynamicFields;  // "code;count" as in the level file
    std::int32_t count = 0;     // 1 = still in the scene, 0 = picked up
    std::int32_t visible = 0;   // carried, not used
};

struct RO_Data {
    std::string name;
    std::int32_t visible = 0;
    std::optional<Vec2> position;  // none when the level gives no position
};

struct SO_Data {
    std::string name;
    std::string code;  // always ""
    std::int32_t locked = 0;
    std::int32_t finished = 0;
};

// "x y" (two decimals, one blank) as the save file and the level files write
// positions; "Null" means no position.
std::string positionText(const std::optional<Vec2>& position);
// The reverse, as a saved record reads it: "Null" is none; any other text
// that is not "x y" is a zero vector.
std::optional<Vec2> parsePosition(std::string_view text);

class LvlData {
public:
    std::string name;
    std::string lvlType = "InteractiveScene";
    std::int32_t completed = 0;
    std::vector<HO_Item_Data> HO_item_list;
    std::vector<IO_Item_Data> IO_item_list;
    std::vector<RO_Data> RO_list;
    std::vector<std::string> Inventory_list;  // carried, not used
    // Instances still to find / still lying in the scene. Kept per instance
    // (not per record) so that a scene is finished exactly when its last
    // object is found, also after the level was read back from a save whose
    // counts are already 0.
    std::int32_t HO_counter = 0;  // 0: the hidden-object scene is finished
    std::int32_t IO_counter = 0;

    // A second record of the same name raises the existing count instead.
    void addHOItem(std::string_view name, std::string_view text, std::int32_t count);
    void addIOItem(std::string_view name, std::string_view fields, std::int32_t count);
    // position: "Null" (none) or "x y"; any other form is a zero vector.
    void addROItem(std::string_view name, std::int32_t visible, std::string_view position);
    void updateROItem(std::string_view name, std::int32_t visible, std::string_view position);

    void foundHOItem(std::string_view key, std::string_view mode);  // mode "NAME" or "TEXT"
    void foundIOItem(std::string_view name, std::string_view code);
    bool isHOFinished() const { return HO_counter == 0; }
    bool isIOFinished(std::string_view name) const;
    void UpdateList(std::string_view name, std::string_view kind);
    bool lvlContains(std::string_view name, std::string_view kind) const;

    HO_Item_Data* findHO(std::string_view name);
    IO_Item_Data* findIO(std::string_view name);
    RO_Data* findRO(std::string_view name);
};

class Player {
public:
    std::string name;
    std::string sex = "MAN";
    std::vector<LvlData> Levels;
    std::vector<std::string> Inventory;  // cleared with the others
    std::string currentLevel;            // carried, not used
    std::vector<SO_Data> SO_list;
    std::vector<std::string> Morph_list;  // morphing objects not yet found
    // The ones found, so that an object a later version of the game adds is
    // told from one found long ago; foundRecorded says the save carried them
    // (a save with none found, or an older version's, does not).
    std::vector<std::string> Morph_found;
    bool foundRecorded = false;

    void addMorphing(std::string_view name);
    // Moves the name to the found ones.
    void removeMorphing(std::string_view name);
    bool isMorphing(std::string_view name) const;
    void AddLevel(LvlData level) { Levels.push_back(std::move(level)); }
    void addSOItem(std::string_view name, std::int32_t locked, std::int32_t finished);
    std::int32_t isLocked(std::string_view name) const;
    std::int32_t isFinished(std::string_view name) const;
    void SetFinished(std::string_view name, std::int32_t finished, std::int32_t locked);
    // Empties Levels, Inventory and SO_list (not Morph_list); the caller
    // empties the inventory bar.
    void ClearAll();

    LvlData* findLevel(std::string_view levelName);
    const LvlData* findLevel(std::string_view levelName) const;
    SO_Data* findSO(std::string_view name);
    const SO_Data* findSO(std::string_view name) const;
};

}  // namespace qm
