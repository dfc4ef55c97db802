// What the save code needs from the running game: the live options, the
// played time, the diary's pages and the inventory bar. It holds the parts it
// reads (never the game): the audio manager's volumes, the game clock, the
// player's options and the display from the start, the diary, the bar and
// the task list once the world is built. The profile is loaded before the
// world (once the window is open and the intro has played): what the save
// holds for the diary and the bar is kept here until the world is ready, any
// save meanwhile writes what is kept, and the world gets it when it is ready.
#pragma once

#include <optional>
#include <vector>

#include "save/save_link.h"

namespace qm {

class AudioMenager;
class DiaryBook;
class GameDisplay;
class Inventory;
class LevelData;
class Log;
class MFTime;
class TaskManager;
struct PlayerOptions;

// The parts of the save that outlive the world.
struct GameSaveParts {
    AudioMenager& audio;
    MFTime& gameTime;
    PlayerOptions& options;
    GameDisplay& display;
    Log& log;
};

// The parts of the save the world owns.
struct WorldSaveParts {
    DiaryBook& diary;
    Inventory* bar;  // none when the layouts have none
    TaskManager& tasks;
    const LevelData& levels;  // whether a scene is up
};

// The diary's pages as the save file keeps them, and back (a page out of the
// list is clamped into it).
void writeDiaryPages(const DiaryBook& diary, SavedOptions& out);
void readDiaryPages(DiaryBook& diary, const SavedOptions& loaded);

class GameSaveLink final : public SaveLink {
public:
    explicit GameSaveLink(GameSaveParts parts) : parts_(parts) {}
    LiveParts liveParts() const override { return {liveOptions(), inventoryItems()}; }
    // The two halves of the live parts.
    SavedOptions liveOptions() const;
    void applyOptions(const SavedOptions& loaded) override;
    void profileLoaded() override;
    std::vector<InventoryEntry> inventoryItems() const;
    void addInventoryItemSilently(const InventoryEntry& item) override;
    void clearInventory() override;
    // The world and its GUI are built: what was kept for them goes in.
    void worldReady(const WorldSaveParts& world);
    // A new profile: nothing kept for the one before survives.
    void forgetKept();
    // A --windowed run keeps the profile's own full-screen choice for its
    // saves, until the player switches the mode during the run.
    void keepProfileFullScreen(int on) { profileFullScreen_ = on; }
    void playerChoseFullScreen() { profileFullScreen_.reset(); }

private:
    Inventory* bar() const { return world_ ? world_->bar : nullptr; }

    GameSaveParts parts_;
    std::optional<WorldSaveParts> world_;
    std::optional<int> profileFullScreen_;
    // Read from the save before their owners were ready.
    SavedOptions keptDiary_;  // CurrentPage, UnlockedPage, CurrentPoemPage, PageList
    std::vector<InventoryEntry> keptItems_;
};

}  // namespace qm
