// What the progress manager needs from parts of the game that live in other
// folders: the live options the save file mirrors (volumes, diary pages,
// played time), the inventory bar, and the profiles screen. The game's
// context implements these; the defaults do nothing, so tests and tools can
// run the save code alone.
#pragma once

#include "save/save_file.h"

#include <string_view>
#include <vector>

namespace qm {

class SaveLink {
public:
    virtual ~SaveLink() = default;

    // The live MusicVol, EffectVol, EnvironmentVol, CurrentPage, UnlockedPage,
    // CurrentPoemPage, PageList and Timer (seconds played as of the game
    // clock's last Update). LowConfig, CustomCursor, Sparkle and GameMode
    // come from the frame state and are filled in by the caller, and so does
    // FullScreen unless the link sets it (a run that forces a window keeps
    // the player's own choice for the save).
    virtual SavedOptions liveOptions() const { return {}; }
    // Applies the options a save held (only the fields that are set). Timer
    // goes to the game clock's loadTime. FullScreen is set only when the
    // profile's full-screen choice is to be applied now (switch the display).
    virtual void applyOptions(const SavedOptions& loaded) {}

    // The inventory bar's items in bar order.
    virtual std::vector<InventoryEntry> inventoryItems() const { return {}; }
    // Adds an item without recording a pick-up.
    virtual void addInventoryItemSilently(const InventoryEntry& item) {}
    virtual void clearInventory() {}

    // A profile's save was read: recompute the morphing counter (36 minus the
    // names left in Morph_list) and let the task list reload.
    virtual void profileLoaded() {}
};

// The profiles screen and the event scheduler as the profile flow uses them.
class ProfileHooks {
public:
    virtual ~ProfileHooks() = default;
    virtual void setListSelection(int slot) {}                                      // the list box's sel
    virtual void setGuiText(std::string_view objectName, std::string_view text) {}  // e.g. "cur_player"
    virtual void postEvent(int kind, std::string_view text) {}                      // e.g. 9, "LOAD:meni"
    virtual void refuseName(std::string_view why) {}                                // said on screen
};

}  // namespace qm
