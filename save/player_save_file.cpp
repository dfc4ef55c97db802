// The profile's save file: loading the better of the save and its backup,
// the default data, the task-list copy, and writing the save with its backup.
#include "save/player_manager.h"

#include "base/log.h"
#include "base/xml.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "save/default_data.h"
#include "save/progress_repair.h"

#include <algorithm>

namespace qm {

namespace fs = std::filesystem;

std::optional<XmlDocument> PlayerManager::loadSaveWithRecovery(std::string_view name) {
    using State = SaveCopy::State;
    const fs::path main = saveFile(name);
    SaveCopy current = examineSave(main);
    if (current.state == State::Good) return std::move(current.doc);
    if (current.state == State::Damaged) {
        log().line("Save file damaged: " + main.string() + " (" + current.why + ")");
        setAside(main);
    } else {
        log().line("Save file missing: " + main.string());
    }

    const fs::path backup = backupFile(name);
    SaveCopy previous = examineSave(backup);
    if (previous.state == State::Good) {
        log().line("Loading the previous save instead: " + backup.string());
        // Put the good copy back in place, so a crash before the next save
        // does not leave the profile without its save. When that fails (a
        // full disk), the next save is the retry.
        if (writeWhole(main, previous.bytes)) {
            restorePending_.clear();
        } else {
            restorePending_ = std::string(name);
            log().line("Error - the previous save could not be put back in place: " + main.string() +
                       " (tried again at the next save)");
        }
        return std::move(previous.doc);
    }
    if (previous.state == State::Damaged) {
        log().line("Previous save damaged too: " + backup.string() + " (" + previous.why + ")");
        setAside(backup);
    }
    log().line("Profile " + std::string(name) + " starts again from the default data");
    CreatePlayerData(name);
    return std::move(examineSave(main).doc);
}

void PlayerManager::LoadGameData(std::string_view name) {
    if (checkName(name, "LoadGameData")) {
        files::createFolders(pth);
        if (std::optional<XmlDocument> doc = loadSaveWithRecovery(name)) {
            LoadPlayerData(*doc);
            ctx_.link.profileLoaded();
        }
    }
    log().console("Player Data Loaded ! ");
}

void PlayerManager::applyLoadedOptions(SavedOptions o) {
    PlayerOptions& f = ctx_.options;
    if (o.FullScreen) {
        if (profiles.applyFullScreen) {
            f.fullscreen = *o.FullScreen;
            profiles.applyFullScreen = 0;
        } else {
            o.FullScreen.reset();
        }
    }
    if (o.LowConfig) f.LowConfig = *o.LowConfig;
    if (o.CustomCursor) f.CustomCursor = *o.CustomCursor;
    if (o.Sparkle) f.Sparkle = *o.Sparkle;
    if (o.GameMode) f.gameMode = static_cast<std::int16_t>(std::clamp(*o.GameMode, 0, 3));
    ctx_.link.applyOptions(o);
}

void PlayerManager::LoadPlayerData(const XmlDocument& doc) {
    if (!curent) {
        log().line("LoadPlayerData: no profile is loaded");
        return;
    }
    SaveFileData data = ReadSaveFile(doc, *curent, vars());
    // Mended against the level files themselves: the default data in the
    // per-user folder may be as damaged as the save.
    const Player levels = BuildDefaultData(ctx_.gameFolder / "data" / "levels", ctx_.morphingClass, log());
    repairProgress(*curent, levels, log(), "Save file of " + curent->name);
    // What an older save knew is what the default data it was made from held.
    mendMorphs(*curent, levels.Morph_list, defaultsKnown_ ? defPlayer.Morph_list : levels.Morph_list, log(),
               "Save file of " + curent->name);
    gameMorphs_ = levels.Morph_list;
    for (const InventoryEntry& item : data.inventory) ctx_.link.addInventoryItemSilently(item);
    applyLoadedOptions(std::move(data.options));
}

std::optional<XmlDocument> PlayerManager::defaultDocument() {
    const fs::path file = pth / "default.mfdata";
    std::string why;
    if (files::exists(file)) {
        if (std::optional<XmlDocument> doc = readSave(file, &why)) return doc;
        log().line("Default data damaged: " + file.string() + " (" + why + ")");
        setAside(file);
    }
    CreateDefaultGameData();
    return readSave(file, &why);
}

void PlayerManager::CreatePlayerData(std::string_view name) {
    log().console("CreatePlayerData(" + std::string(name) + ")");
    if (name.empty() || !checkName(name, "CreatePlayerData")) return;
    const fs::path file = saveFile(name);
    // A profile with a save or a backup is never given the defaults here:
    // loading picks the better copy and restores it.
    std::error_code ec;
    if (fs::exists(fs::symlink_status(file, ec)) || fs::exists(fs::symlink_status(backupFile(name), ec))) return;
    std::optional<XmlDocument> doc = defaultDocument();
    if (!doc) {
        log().line("Error File Not Saved >> " + file.string());
        return;
    }
    if (writeDocument(file, *doc)) log().line("New save made from the default data: " + file.string());
    else log().console("Error File Not Saved >> " + file.string());
}

void PlayerManager::LoadDefaultGameData() {
    files::createFolders(pth / "data");
    if (!files::exists(pth / "default.mfdata")) CreateDefaultGameData();
    else if (!defaultsKnown_) readDefaultData();
}

void PlayerManager::readDefaultData() {
    // A damaged file is set aside and made again from the levels.
    std::optional<XmlDocument> doc = defaultDocument();
    if (!doc || defaultsKnown_) return;
    Player defaults;
    defaults.name = "default";
    Var_Stack noVariables;  // the default data hold none
    ReadSaveFile(*doc, defaults, noVariables);
    defPlayer = std::move(defaults);
    defaultsKnown_ = true;
}

void PlayerManager::CreateDefaultGameData() {
    defPlayer = BuildDefaultData(ctx_.gameFolder / "data" / "levels", ctx_.morphingClass, log());
    defaultsKnown_ = true;
    SavePlayerData("default");
}

void PlayerManager::CreateTasks(std::string_view name) {
    // The generated default data get their copy too, like every save.
    if (name != "default" && !checkName(name, "CreateTasks")) return;
    const fs::path file = tasksFile(name);
    if (files::exists(file)) return;
    log().console("####################################");
    log().console("###    C R E A T E   T A S K S   ###");
    log().console("####################################");
    const fs::path source = ctx_.gameFolder / "data" / "managed" / "tasks.xml";
    std::string why;
    std::optional<XmlDocument> doc = XmlDocument::load(source, &why);
    if (!doc) {
        log().console("Error - Can't load data/managed/tasks.xml");
        log().line("Error - Can't load data/managed/tasks.xml");
        log().line("Task list template refused: " + why);
        return;
    }
    writeDocument(file, *doc);
}

void PlayerManager::RecreateTasks(std::string_view name) {
    if (!checkName(name, "RecreateTasks")) return;
    const fs::path file = tasksFile(name);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(file, ec))) setAside(file);
    CreateTasks(name);
}

SaveFileData PlayerManager::liveSaveData() const {
    SaveFileData data;
    SaveLink::LiveParts live = ctx_.link.liveParts();
    data.options = std::move(live.options);
    const PlayerOptions& f = ctx_.options;
    // The link may keep the player's own choice while the run forces a mode.
    if (!data.options.FullScreen) data.options.FullScreen = f.fullscreen;
    data.options.LowConfig = f.LowConfig;
    data.options.CustomCursor = f.CustomCursor;
    data.options.Sparkle = f.Sparkle;
    data.options.GameMode = f.gameMode;
    data.inventory = std::move(live.inventory);
    return data;
}

int PlayerManager::SavePlayerData(std::string_view name) {
    log().console("SavePlayerData(" + std::string(name) + ")");
    if (name.empty()) return 0;
    const bool isDefault = name == "default";
    if (!isDefault && !checkName(name, "SavePlayerData")) return 0;
    // What the running game adds to the records (the options, the diary's
    // pages, the inventory) is collected through the link before anything
    // is written: nothing above this folder runs in the middle of a write.
    const bool live = !isDefault && curent && curent->name == name;
    const std::optional<SaveFileData> collected = live ? std::optional(liveSaveData()) : std::nullopt;
    CreateTasks(name);
    if (!isDefault && !live) return 0;
    const std::string bytes = isDefault ? WriteDefaultSaveFile(defPlayer) : WriteSaveFile(*curent, *collected, vars());
    const fs::path file = isDefault ? pth / "default.mfdata" : saveFile(name);
    files::createFolders(pth);

    // The save being replaced becomes the backup, but only when it is a real
    // save: anything worse is set aside and the last good backup is kept.
    if (!isDefault) {
        SaveCopy old = examineSave(file);
        if (old.state == SaveCopy::State::Good) {
            if (!writeWhole(backupFile(name), old.bytes))
                log().line("Backup not written: " + backupFile(name).string());
        } else if (old.state == SaveCopy::State::Damaged) {
            log().line("Save file damaged: " + file.string() + " (" + old.why + ")");
            setAside(file);
        }
    }
    if (!writeSaveBytes(file, bytes)) {
        log().console("Error File Not Saved >> " + file.string());
        log().line("Error File Not Saved >> " + file.string());
        return 0;
    }
    if (!isDefault && restorePending_ == name) {
        log().line("The save is in place again: " + file.string());
        restorePending_.clear();
    }
    return 1;
}

void PlayerManager::SaveData() {
    log().console("SaveData()");
    const std::int64_t start = ctx_.clock.millis();
    SavePlayerData(curent ? std::string_view(curent->name) : std::string_view());
    log().line("SaveingData=" + std::to_string(ctx_.clock.millis() - start));
}

}  // namespace qm
