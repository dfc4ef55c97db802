/*
 * Carries saved state into the running game and gathers it again for the next save. Diary pages
 * and inventory items have two homes: the kept members at first, then the world's diary and bar
 * once worldReady has run, and the methods choose between them by testing world_ or bar().
 * Volumes, played time and the screen mode have owners from the start, so they bypass the kept
 * members.
 */
#include "app/game_save_link.h"

#include <algorithm>
#include <string>

#include "audio/audio_menager.h"
#include "base/log.h"
#include "base/player_options.h"
#include "core/display_modes.h"
#include "core/game_clock.h"
#include "gui/diary_book.h"
#include "gui/inventory.h"
#include "logic/task_manager.h"
#include "scene/level_data.h"

namespace qm {

namespace {
// The options the diary owns.
SavedOptions diaryPart(const SavedOptions& o) {
    // Only these four fields are copied because liveOptions starts from the whole of keptDiary_: a
    // loaded FullScreen left in it would slip into the next save.
    SavedOptions d;
    d.CurrentPage = o.CurrentPage;
    d.UnlockedPage = o.UnlockedPage;
    d.CurrentPoemPage = o.CurrentPoemPage;
    d.PageList = o.PageList;
    return d;
}
}  // namespace

void writeDiaryPages(const DiaryBook& diary, SavedOptions& o) {
    o.CurrentPage = diary.CurrentPage;
    o.UnlockedPage = diary.UnlockedPage;
    o.CurrentPoemPage = diary.CurrentPoemPage;
    o.PageList = diary.PageList;
}

void readDiaryPages(DiaryBook& d, const SavedOptions& loaded) {
    // An absent or empty saved list leaves the diary's own. The list is settled before the page
    // numbers because their limit comes from it: with 5 pages, a saved page 9 becomes 4 and -2
    // becomes 0.
    if (loaded.PageList && !loaded.PageList->empty()) d.PageList = *loaded.PageList;
    const int last = static_cast<int>(d.PageList.size()) - 1;
    if (loaded.CurrentPage) d.CurrentPage = std::clamp(*loaded.CurrentPage, 0, last);
    if (loaded.UnlockedPage) d.UnlockedPage = std::clamp(*loaded.UnlockedPage, 0, last);
    if (loaded.CurrentPoemPage) d.CurrentPoemPage = std::max(0, *loaded.CurrentPoemPage);
    d.pageImage.reset();
}

SavedOptions GameSaveLink::liveOptions() const {
    SavedOptions o;
    // This comes before the other fields are set, since the else branch replaces all of o.
    if (world_) writeDiaryPages(world_->diary, o);
    else o = keptDiary_;
    // A --windowed run saves the profile's choice, not the forced window.
    if (profileFullScreen_) o.FullScreen = *profileFullScreen_;
    o.MusicVol = parts_.audio.musicChannel.vol;
    o.EffectVol = parts_.audio.effectsChannel.vol;
    o.EnvironmentVol = parts_.audio.environmentChannel.vol;
    parts_.gameTime.Update();
    o.Timer = parts_.gameTime.timer;
    return o;
}

// An option the save has no value for leaves the running volume, time or screen mode as it is.
void GameSaveLink::applyOptions(const SavedOptions& loaded) {
    AudioMenager& audio = parts_.audio;
    if (loaded.MusicVol) audio.musicChannel.vol = *loaded.MusicVol;
    if (loaded.EffectVol) audio.effectsChannel.vol = *loaded.EffectVol;
    if (loaded.EnvironmentVol) audio.environmentChannel.vol = *loaded.EnvironmentVol;
    if (loaded.Timer && !parts_.gameTime.loadTime(*loaded.Timer))
        parts_.log.line("Save: played time " + std::to_string(*loaded.Timer) + " s out of range, clamped");
    // Before the world exists, a second load replaces the kept pages whole, including those it has
    // no value for.
    if (world_) readDiaryPages(world_->diary, loaded);
    else keptDiary_ = diaryPart(loaded);
    if (loaded.FullScreen && profileFullScreen_) {
        // A --windowed run stays in its window; the profile's choice is kept for its saves.
        profileFullScreen_ = *loaded.FullScreen;
        parts_.options.fullscreen = 0;
    } else if (loaded.FullScreen) {
        // Before the window opens the choice just takes effect at opening.
        if (world_ && world_->levels.levelLoaded == 1) parts_.display.SetFullScreen(*loaded.FullScreen);
        else parts_.options.fullscreen = *loaded.FullScreen;
    }
}

void GameSaveLink::profileLoaded() {
    if (world_) world_->tasks.Load();
    // A profile with its mode chosen plays by that mode's rules.
    PlayerOptions& options = parts_.options;
    if (options.gameMode != NO_MODE) options.setGameMode(options.gameMode, true);
}

std::vector<InventoryEntry> GameSaveLink::inventoryItems() const {
    const Inventory* inventory = bar();
    if (!inventory) return keptItems_;
    std::vector<InventoryEntry> out;
    for (const auto& stack : inventory->inventoryItems) out.push_back({stack->name, stack->code, stack->cnt});
    return out;
}

// Without a bar the count is kept as loaded. The floor applies when worldReady passes the item
// through here again: a count of 0 is then logged and added as 1.
void GameSaveLink::addInventoryItemSilently(const InventoryEntry& item) {
    Inventory* inventory = bar();
    if (!inventory) {
        keptItems_.push_back(item);
        return;
    }
    if (item.count < 1) {
        parts_.log.line("Save: inventory item " + item.name + " has count " + std::to_string(item.count) +
                        "; kept as 1");
    }
    inventory->AddToInventory(item.name, item.code, std::max(1, item.count), true);
}

void GameSaveLink::clearInventory() {
    keptItems_.clear();
    if (Inventory* inventory = bar()) inventory->clearAll();
}

void GameSaveLink::worldReady(const WorldSaveParts& world) {
    // Later calls change nothing; the parts of the first world stay bound.
    if (world_) return;
    // Set before the items move, because addInventoryItemSilently finds the bar through world_.
    world_.emplace(world);
    readDiaryPages(world_->diary, keptDiary_);
    keptDiary_ = {};
    // Without a bar (a layout without one) the items stay kept for the saves.
    if (!bar()) return;
    // Moved to a local so the loop never walks the list that addInventoryItemSilently can append
    // to.
    const std::vector<InventoryEntry> items = std::move(keptItems_);
    keptItems_.clear();
    for (const InventoryEntry& item : items) addInventoryItemSilently(item);
}

void GameSaveLink::forgetKept() {
    keptDiary_ = {};
    keptItems_.clear();
}

}  // namespace qm
