#include "save/player_manager.h"

#include "base/log.h"
#include "base/text.h"
#include "base/xml.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "save/default_data.h"
#include "save/progress_repair.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace qm {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxSaveBytes = 16u << 20;      // a real save is a few hundred kB
constexpr std::size_t kMaxProfilesBytes = 64u << 10;  // three names

std::string str(std::string_view v) { return std::string(v); }

}  // namespace

PlayerManager::PlayerManager(const PlayerManagerContext& context) : pth(context.profileFolder), ctx_(context) {
    defPlayer.name = "default";
    Var_Stack* vars = &ctx_.vars;
    SaveLink* link = &ctx_.link;
    // A profile's variables and inventory must never leak into the next one.
    ctx_.reset.add([vars] { vars->Clear(); });
    ctx_.reset.add([link] { link->clearInventory(); });
}

// ---------------------------------------------------------------- paths ----

fs::path PlayerManager::saveFile(std::string_view name) const { return pth / (str(name) + ".mfdata"); }
fs::path PlayerManager::backupFile(std::string_view name) const { return pth / (str(name) + ".mfdata.bak"); }
fs::path PlayerManager::tasksFile(std::string_view name) const { return pth / "data" / (str(name) + "_tasks.xml"); }

bool PlayerManager::checkName(std::string_view name, std::string_view action) {
    if (isValidProfileName(name)) return true;
    std::string shown;
    for (char c : name.substr(0, 40)) shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    log().line(str(action) + ": refused profile name \"" + shown + "\" (1 to 11 letters, the first upper-case)");
    return false;
}

bool PlayerManager::writeWhole(const fs::path& file, std::string_view bytes) {
    files::createFolders(file.parent_path());
    const bool ok = files::writeFileAtomic(file, bytes, ctx_.fileOps);
    const int error = errno;
    if (!ok && !writesFailing_) {
        writesFailing_ = true;
        const std::string line = "Player files cannot be written in " + pth.string() + " (" + std::strerror(error) +
                                 "): the game goes on with the last good save kept, and tries again at every save";
        log().console(line);
        log().line(line);
    } else if (ok && writesFailing_) {
        writesFailing_ = false;
        log().line("Player files can be written again in " + pth.string());
    }
    return ok;
}

void PlayerManager::setAside(const fs::path& file) {
    for (int n = 1; n < 1000; ++n) {
        fs::path aside = file;
        aside += ".damaged-" + std::to_string(n);
        std::error_code ec;
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        if (files::renameFile(file, aside)) {
            log().line("Damaged file kept as " + aside.string());
        } else {
            log().line("Damaged file could not be set aside: " + file.string());
        }
        return;
    }
    log().line("Damaged file could not be set aside (no free name): " + file.string());
}

PlayerManager::SaveCopy PlayerManager::examineSave(const fs::path& file) const {
    SaveCopy copy;
    std::error_code ec;
    // A dangling link or a link loop is there (and damaged), not missing.
    if (!fs::exists(fs::symlink_status(file, ec))) return copy;
    copy.state = SaveCopy::State::Damaged;
    std::optional<std::string> bytes = files::readFile(file, kMaxSaveBytes, &copy.why);
    if (!bytes) return copy;
    std::optional<XmlDocument> doc = XmlDocument::parse(*bytes, &copy.why);
    if (!doc) return copy;
    if (!IsSaveDocument(*doc)) {
        copy.why = "not a save (no PlayerData with options and scene objects)";
        return copy;
    }
    copy.state = SaveCopy::State::Good;
    copy.doc = std::move(doc);
    copy.bytes = std::move(*bytes);
    return copy;
}

std::optional<XmlDocument> PlayerManager::readSave(const fs::path& file, std::string* why) {
    SaveCopy copy = examineSave(file);
    if (copy.state == SaveCopy::State::Missing) *why = "no such file";
    else *why = copy.why;
    return std::move(copy.doc);
}

// A document goes to disk only when its text reads back: a name that is not
// UTF-8 must not turn a good file into one the game cannot load.
bool PlayerManager::writeDocument(const fs::path& file, const XmlDocument& doc) {
    std::string why;
    std::optional<std::string> bytes = doc.serializeChecked(&why);
    if (!bytes) {
        log().line("Error File Not Saved >> " + file.string() + " (" + why + ")");
        return false;
    }
    return writeWhole(file, *bytes);
}

bool PlayerManager::writeSaveBytes(const fs::path& file, const std::string& bytes) {
    std::string why;
    std::optional<XmlDocument> check = XmlDocument::parse(bytes, &why);
    if (!check || !IsSaveDocument(*check)) {
        log().line("Error File Not Saved >> " + file.string() + " (the save would not read back" +
                   (why.empty() ? std::string() : ": " + why) + ")");
        return false;
    }
    return writeWhole(file, bytes);
}

// ------------------------------------------------------------- profiles ----

bool PlayerManager::readProfilesFile() {
    const fs::path file = profilesFile();
    std::string why;
    std::optional<std::string> bytes = files::readFile(file, kMaxProfilesBytes, &why);
    std::optional<XmlDocument> doc = bytes ? XmlDocument::parse(*bytes, &why) : std::nullopt;
    if (doc && doc->root().name() != "PlayerProfiles") {
        why = "not a PlayerProfiles document";
        doc.reset();
    }
    if (!doc) {
        log().line("Profiles file damaged: " + file.string() + " (" + why + ")");
        setAside(file);
        return false;
    }
    // Every usable name, each once, in file order; the active one is the
    // first marked so.
    std::vector<std::string> names;
    int marked = -1;
    for (const XmlNode& e : doc->root().children("Profile")) {
        const std::string name = e.text();
        if (!checkName(name, "profiles.xml")) continue;
        if (std::find(names.begin(), names.end(), name) != names.end()) continue;
        if (marked < 0 && e.attrOr("active", "") == "1") marked = static_cast<int>(names.size());
        names.push_back(name);
    }
    // More names than slots: the active profile always keeps its place; the
    // extra names are dropped from the list, their saves stay on disk.
    if (names.size() > static_cast<std::size_t>(max_players)) {
        std::vector<std::string> kept(names.begin(), names.begin() + max_players);
        if (marked >= max_players) kept.back() = names[static_cast<std::size_t>(marked)];
        std::string dropped;
        for (const std::string& name : names) {
            if (std::find(kept.begin(), kept.end(), name) != kept.end()) continue;
            dropped += (dropped.empty() ? "" : ", ") + name;
        }
        log().line("Profiles file lists more than " + std::to_string(max_players) + " profiles; left out: " + dropped +
                   " (their saves stay in " + pth.string() + ")");
        if (marked >= max_players) marked = max_players - 1;
        names = std::move(kept);
    }
    ProfileState& p = profiles;
    p.profileNames = {};
    const int slots = static_cast<int>(names.size());
    std::copy(names.begin(), names.end(), p.profileNames.begin());
    int active = marked;
    if (slots == 0) {
        log().line("Profiles file lists no usable profile: " + file.string());
        return false;
    }
    if (active < 0) active = 0;  // the game always marks one; take the first otherwise
    curent_name = p.profileNames[active];
    p.profileHover = active;
    p.profileSelectedSaved = active;
    p.curPlayer = curent_name;
    return true;
}

// The list is lost but the saves are not: the profiles are found again from
// the save files in the folder.
void PlayerManager::recoverProfilesFromSaves() {
    ProfileState& p = profiles;
    p.profileNames = {};
    int slots = 0;
    for (const std::string& file : files::list(pth)) {
        if (slots >= max_players) break;
        // A profile whose save is gone but whose backup is there counts too.
        std::vector<std::string> parts = split(file, '.');
        const bool save = parts.size() == 2 && parts[1] == "mfdata";
        const bool backup = parts.size() == 3 && parts[1] == "mfdata" && parts[2] == "bak";
        if ((!save && !backup) || !isValidProfileName(parts[0])) continue;
        if (std::find(p.profileNames.begin(), p.profileNames.end(), parts[0]) != p.profileNames.end()) continue;
        p.profileNames[slots++] = parts[0];
    }
    if (slots == 0) return;
    log().line("Profiles found again from their save files");
    curent_name = p.curPlayer = p.profileNames[0];
    p.profileHover = p.profileSelectedSaved = 0;
}

void PlayerManager::firstRun() {
    ProfileState& p = profiles;
    curent_name = "Player";
    p.curPlayer = "Player";
    p.profileNames = {};
    p.profileNames[0] = "Player";
    p.profileHover = p.profileSelectedSaved = 0;
    newPlayer("Player", "MAN");
    LoadGameData("Player");
    SaveProfiles();
}

void PlayerManager::LoadProfiles() {
    log().console("LoadPriles()");
    files::createFolders(pth);
    // A write the game was killed in left its temporary file; the file it
    // was writing is whole (old or new), the temporary one is of no use.
    for (const fs::path& folder : {pth, pth / "data"}) {
        for (const std::string& name : files::sweepAtomicWriteLeftovers(folder))
            log().line("Removed the temporary file of an unfinished write: " + (folder / name).string());
    }
    if (files::exists(profilesFile())) {
        if (!readProfilesFile()) {
            recoverProfilesFromSaves();
            if (curent_name.empty()) {
                firstRun();
                return;
            }
            SaveProfiles();
        }
        newPlayer(curent_name, "MAN");
        if (!profiles.renamePending) LoadGameData(curent_name);
        return;
    }
    firstRun();
}

bool PlayerManager::SaveProfiles() {
    XmlDocument doc;
    XmlNode root = doc.createRoot("PlayerProfiles");
    root.setAttr("version", "1_5_1");
    std::vector<std::string> written;
    for (const std::string& name : profiles.profileNames) {
        if (name.empty() || !isValidProfileName(name)) continue;
        if (std::find(written.begin(), written.end(), name) != written.end()) continue;
        written.push_back(name);
        root.addChild("Profile", name).setAttr("active", name == profiles.curPlayer ? "1" : "0");
    }
    const fs::path file = profilesFile();
    if (!writeDocument(file, doc)) {
        log().console("Error File Not Saved >> " + file.string());
        log().line("Error File Not Saved >> " + file.string());
        return false;
    }
    return true;
}

bool PlayerManager::hasPlayer(std::string_view name) const {
    return std::count(profiles.profileNames.begin(), profiles.profileNames.end(), name) >= 2;
}

std::string PlayerManager::findPlayer(std::string_view name) const {
    for (const std::string& slot : profiles.profileNames) {
        if (slot == name) return slot;
    }
    return {};
}

int PlayerManager::newPlayer(std::string_view name, std::string_view sex) {
    log().console("newPlayer(" + str(name) + ") " + std::to_string(profiles.renamePending));
    if (!checkName(name, "newPlayer")) return 0;
    curent.emplace();
    curent->name = str(name);
    curent->sex = str(sex);
    curLvlName_.clear();
    oldOneName_.clear();
    LoadDefaultGameData();
    CreatePlayerData(name);
    SaveProfiles();
    return 1;
}

void PlayerManager::RenamePlayerName(std::string_view oldName, std::string_view newName) {
    if (!checkName(oldName, "RenamePlayerName") || !checkName(newName, "RenamePlayerName")) return;
    // File errors are ignored: the progress stays loaded and the next save
    // writes it under the new name.
    files::renameFile(saveFile(oldName), saveFile(newName));
    if (files::exists(backupFile(oldName))) files::renameFile(backupFile(oldName), backupFile(newName));
    files::renameFile(tasksFile(oldName), tasksFile(newName));

    std::optional<std::string> bytes = files::readFile(profilesFile(), kMaxProfilesBytes);
    std::optional<XmlDocument> doc = bytes ? XmlDocument::parse(*bytes) : std::nullopt;
    if (!doc || doc->root().name() != "PlayerProfiles") {
        SaveProfiles();  // the slots already hold the new name
        return;
    }
    for (XmlNode e : doc->root().children("Profile")) {
        if (e.text() == "Player") e.setText(newName);
    }
    if (!writeDocument(profilesFile(), *doc)) log().line("Error File Not Saved >> " + profilesFile().string());
}

void PlayerManager::deletePlayer(std::string_view name) {
    log().console("deletePlayer(" + str(name) + ")");
    ProfileState& p = profiles;
    bool wasHover = false;
    for (int slot = 0; slot < max_players; ++slot) {
        if (p.profileNames[slot] != name) continue;
        if (slot == p.profileHover) wasHover = true;
        if (isValidProfileName(name)) {
            files::removeFile(saveFile(name));
            files::removeFile(backupFile(name));
            files::removeFile(tasksFile(name));
        }
        p.profileNames[slot].clear();
        if (curent && curent->name == name) {
            curent.reset();
            curLvlName_.clear();
            oldOneName_.clear();
        }
    }
    auto firstFilled =
        std::find_if(p.profileNames.begin(), p.profileNames.end(), [](const std::string& s) { return !s.empty(); });
    if (wasHover && firstFilled != p.profileNames.end())
        p.profileHover = static_cast<int>(firstFilled - p.profileNames.begin());
    if (firstFilled == p.profileNames.end()) {
        p.profileNames[0] = "Player";
        p.profileHover = 0;
        // The file must name the fresh "Player" as the active profile.
        p.profileSelectedSaved = 0;
        p.curPlayer = "Player";
        reset().ResetGameState();
        CreatePlayerData("Player");
        newPlayer("Player", "MAN");
        LoadGameData("Player");
        return;
    }
    if (!curent) {
        for (int slot = max_players - 1; slot >= 0; --slot) {
            if (!p.profileNames[slot].empty()) {
                p.profileHover = slot;
                break;
            }
        }
        ApplyProfile(*this);
    }
    SaveProfiles();
}

// ------------------------------------------------------------ save file ----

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
            restorePending_ = str(name);
            log().line("Error - the previous save could not be put back in place: " + main.string() +
                       " (tried again at the next save)");
        }
        return std::move(previous.doc);
    }
    if (previous.state == State::Damaged) {
        log().line("Previous save damaged too: " + backup.string() + " (" + previous.why + ")");
        setAside(backup);
    }
    log().line("Profile " + str(name) + " starts again from the default data");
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
    repairProgress(*curent, BuildDefaultData(ctx_.gameFolder / "data" / "levels", log()), log(),
                   "Save file of " + curent->name);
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
    log().console("CreatePlayerData(" + str(name) + ")");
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
    defPlayer = BuildDefaultData(ctx_.gameFolder / "data" / "levels", log());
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
    data.options = ctx_.link.liveOptions();
    const PlayerOptions& f = ctx_.options;
    // The link may keep the player's own choice while the run forces a mode.
    if (!data.options.FullScreen) data.options.FullScreen = f.fullscreen;
    data.options.LowConfig = f.LowConfig;
    data.options.CustomCursor = f.CustomCursor;
    data.options.Sparkle = f.Sparkle;
    data.options.GameMode = f.gameMode;
    data.inventory = ctx_.link.inventoryItems();
    return data;
}

int PlayerManager::SavePlayerData(std::string_view name) {
    log().console("SavePlayerData(" + str(name) + ")");
    if (name.empty()) return 0;
    const bool isDefault = name == "default";
    if (!isDefault && !checkName(name, "SavePlayerData")) return 0;
    CreateTasks(name);
    if (!isDefault && (!curent || curent->name != name)) return 0;
    const std::string bytes =
        isDefault ? WriteDefaultSaveFile(defPlayer) : WriteSaveFile(*curent, liveSaveData(), vars());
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

// ------------------------------------------------------------- progress ----

void PlayerManager::getLevel(std::string_view name) {
    if (!curent || !curent->findLevel(name)) {
        curLvlName_.clear();
        return;
    }
    curLvlName_ = str(name);
    if (!startsWith(name, "W")) oldOneName_ = str(name);
}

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
    setSO_Finish(level->name + "-Lock");
}

std::int32_t PlayerManager::isCurLevelCompleted() {
    LvlData* level = curLvl();
    return level ? level->completed : 0;
}

std::int32_t PlayerManager::CheckLevel(std::string_view name) const {
    const LvlData* level = curent ? curent->findLevel(name) : nullptr;
    if (!level || level->lvlType != "HiddenScene") return -1;
    return level->completed == 1 && name.find("-1") == std::string_view::npos ? 1 : 0;
}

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

void PlayerManager::setIO_Item(std::string_view name, std::string_view code) {
    log().debug("foundIOItem " + str(name) + " " + str(code));
    if (LvlData* level = curLvl()) level->foundIOItem(name, code);
}

void PlayerManager::setRO_Item(std::string_view name, std::int32_t visible, std::optional<Vec2> position) {
    LvlData* level = curLvl();
    RO_Data* item = level ? level->findRO(name) : nullptr;
    if (!item) return;
    item->visible = visible;
    if (position) item->position = position;
}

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

// ------------------------------------------------------- profile screen ----

void SelectProfile(PlayerManager& pm) {
    ProfileState& p = pm.profiles;
    ProfileHooks& hooks = pm.hooks();
    const bool allEmpty =
        std::all_of(p.profileNames.begin(), p.profileNames.end(), [](const std::string& s) { return s.empty(); });
    if (allEmpty) {
        p.profileNames[0] = "Player";
        p.typedName.clear();
        p.curPlayer = "Player";
        p.profileHover = 0;
        hooks.setListSelection(0);
        hooks.setGuiText("Player_btn_1", "Edit");
        hooks.setGuiText("cur_player", "Player");
    } else if (p.profileHover < 0 || p.profileHover >= pm.max_players || p.profileNames[p.profileHover].empty()) {
        p.profileHover = p.profileSelectedSaved;
        hooks.setListSelection(p.profileSelectedSaved);
        return;
    }
    const bool unchanged = p.profileHover == p.profileSelectedSaved && (p.profileHover != 0 || p.curPlayer == "Player");
    if (unchanged) return;
    p.profileSelectedSaved = p.profileHover;
    p.applyFullScreen = 1;
    p.curPlayer = p.profileNames[p.profileHover];
    ApplyProfile(pm);
}

void ApplyProfile(PlayerManager& pm) {
    ProfileState& p = pm.profiles;
    if (p.renamePending && pm.curent) {
        if (!isValidProfileName(p.curPlayer)) {
            pm.log().line("ApplyProfile: refused profile name for the rename");
            return;
        }
        pm.RenamePlayerName("Player", p.curPlayer);
        pm.curent->name = p.curPlayer;
        pm.hooks().setGuiText("cur_player", p.curPlayer);
        p.renamePending = 0;
        return;
    }
    if (p.profileHover < 0 || p.profileHover >= pm.max_players) return;
    p.curPlayer = p.profileNames[p.profileHover];
    if (p.curPlayer.empty()) return;
    if (!isValidProfileName(p.curPlayer)) {
        pm.log().line("ApplyProfile: refused profile name");
        return;
    }
    pm.reset().ResetGameState();
    pm.newPlayer(p.curPlayer, "MAN");
    pm.LoadGameData(p.curPlayer);
    p.nameEntryActive = 0;
    p.typedName.clear();
}

}  // namespace qm
