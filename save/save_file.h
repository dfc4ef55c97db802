// The ".mfdata" save file: one PlayerData document per profile holding the
// options, the inventory, the morphing objects not yet found, the variable
// store, the scene-object states and one Level element per level record.
// Writing and reading are pure document transforms; PlayerManager decides
// where the bytes go.
#pragma once

#include "base/xml.h"
#include "save/progress.h"
#include "save/var_stack.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qm {

struct InventoryEntry {
    std::string name;
    std::string code;
    std::int32_t count = 1;  // stack count
    bool operator==(const InventoryEntry&) const = default;
};

// The player's options as the save file holds them. When writing, every field
// the game knows is set; when reading, a field is set only when the file has
// its element.
struct SavedOptions {
    std::optional<int> FullScreen, LowConfig, CustomCursor, Sparkle;
    std::optional<float> MusicVol, EffectVol, EnvironmentVol;
    std::optional<int> CurrentPage, UnlockedPage, CurrentPoemPage;  // the diary's
    // The diary's unlocked page names. Entry 0 is the poem's slot and may be
    // empty; it is written as a leading blank so that it reads back in place.
    std::optional<std::vector<std::string>> PageList;
    std::optional<int> Timer;     // whole seconds played
    std::optional<int> GameMode;  // 0..3
    bool operator==(const SavedOptions&) const = default;
};

struct SaveFileData {
    SavedOptions options;
    std::vector<InventoryEntry> inventory;
};

// A profile's save: live options, inventory bar items, the profile's records
// and the variable store (MF_VARS only when the store is not empty).
std::string WriteSaveFile(const Player& player, const SaveFileData& live, const Var_Stack& vars);
// The generated template: the fixed default options and the single
// "House_Key" inventory entry; no variables.
std::string WriteDefaultSaveFile(const Player& defaults);

// True when the document is a real save: a PlayerData root holding the
// options and the scene objects, as every save the game writes does. A bare
// <PlayerData/> is not one.
bool IsSaveDocument(const XmlDocument& doc);
// Appends the document's records to player and its variables to vars;
// returns the options and inventory it holds. Unknown elements are ignored.
SaveFileData ReadSaveFile(const XmlDocument& doc, Player& player, Var_Stack& vars);

// "a b c" <-> {"a","b","c"}; "" reads as one empty name.
std::string joinPageList(const std::vector<std::string>& pages);
std::vector<std::string> splitPageList(std::string_view text);

}  // namespace qm
