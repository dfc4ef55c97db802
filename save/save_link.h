// What the progress manager needs from parts of the game that live in other
// folders: the live options the save file mirrors (volumes, diary pages,
// played time), the inventory bar, and the profiles screen. The game
// implements every one (a missing one does not compile); NoLiveGame stands
// in where the save code runs alone.
#pragma once

#include "save/save_file.h"

#include <string_view>
#include <vector>

namespace qm {

class SaveLink {
public:
    virtual ~SaveLink() = default;

    // Asked once at the start of a save, before anything is written (the
    // write itself reads nothing else). The options: the live MusicVol,
    // EffectVol, EnvironmentVol, CurrentPage, UnlockedPage, CurrentPoemPage,
    // PageList and Timer (seconds played as of the game clock's last
    // Update). LowConfig, CustomCursor, Sparkle and GameMode come from the
    // player's options and are filled in by the caller, and so does
    // FullScreen unless the link sets it (a run that forces a window keeps
    // the player's own choice for the save). The inventory: the bar's items
    // in bar order.
    struct LiveParts {
        SavedOptions options;
        std::vector<InventoryEntry> inventory;
    };
    virtual LiveParts liveParts() const = 0;

    // Applies the options a save held (only the fields that are set). Timer
    // goes to the game clock's loadTime. FullScreen is set only when the
    // profile's full-screen choice is to be applied now (switch the display).
    virtual void applyOptions(const SavedOptions& loaded) = 0;
    // Adds an item without recording a pick-up.
    virtual void addInventoryItemSilently(const InventoryEntry& item) = 0;
    virtual void clearInventory() = 0;
    // A profile's save was read: let the task list reload and the mode apply.
    virtual void profileLoaded() = 0;
};

// The save code run alone (a tool, a test of the profiles screen): no live
// options, no inventory bar.
class NoLiveGame final : public SaveLink {
public:
    LiveParts liveParts() const override { return {}; }
    void applyOptions(const SavedOptions&) override {}
    void addInventoryItemSilently(const InventoryEntry&) override {}
    void clearInventory() override {}
    void profileLoaded() override {}
};

// The profiles screen and the event scheduler as the profile flow uses them
// (the menu screens implement every one).
class ProfileHooks {
public:
    virtual ~ProfileHooks() = default;
    virtual void setListSelection(int slot) = 0;                                      // the list box's sel
    virtual void setGuiText(std::string_view objectName, std::string_view text) = 0;  // e.g. "cur_player"
    virtual void postEvent(int kind, std::string_view text) = 0;                      // e.g. 9, "LOAD:meni"
    virtual void refuseName(std::string_view why) = 0;                                // said on screen
};

// No profiles screen yet (the start-up, before the GUI is read; the save code
// run alone): the flow's requests to the screen go nowhere.
class NoProfileScreen final : public ProfileHooks {
public:
    void setListSelection(int) override {}
    void setGuiText(std::string_view, std::string_view) override {}
    void postEvent(int, std::string_view) override {}
    void refuseName(std::string_view) override {}
};

}  // namespace qm
