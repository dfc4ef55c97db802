// The profiles list: reading and mending "profiles.xml", the first run, adding,
// renaming and deleting a profile.
#include "save/player_manager.h"

#include "base/log.h"
#include "base/text.h"
#include "base/xml.h"
#include "platform/files.h"

#include <algorithm>

namespace qm {

namespace fs = std::filesystem;

namespace {
// 64 times 1024, or 65,536 bytes: the limit for both places that read profiles.xml.
constexpr std::size_t kMaxProfilesBytes = 64u << 10;  // three names
}  // namespace

// Fills the slots from the profiles file and returns false when it yields no profile. Only success
// sets curent_name; LoadProfiles relies on that to tell whether anything was found.
bool PlayerManager::readProfilesFile() {
    const fs::path file = profilesFile();
    std::string why;
    std::optional<std::string> bytes = files::readFile(file, kMaxProfilesBytes, &why);
    std::optional<XmlDocument> doc = bytes ? XmlDocument::parse(*bytes, &why) : std::nullopt;
    if (doc && doc->root().name() != "PlayerProfiles") {
        why = "not a PlayerProfiles document";
        // Dropping the document sends a well-formed file with the wrong root down the same path as
        // an unreadable one.
        doc.reset();
    }
    if (!doc) {
        log().line("Profiles file damaged: " + file.string() + " (" + why + ")");
        // The caller writes a new list to this same path soon after, so the damaged file has to be
        // moved away first.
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
        // The size before push_back is the index this name is about to get.
        if (marked < 0 && e.attrOr("active", "") == "1") marked = static_cast<int>(names.size());
        names.push_back(name);
    }
    // More names than slots: the active profile always keeps its place; the
    // extra names are dropped from the list, their saves stay on disk.
    if (names.size() > static_cast<std::size_t>(max_players)) {
        // With three slots and the names A, B, C, D, E, where E is marked: kept starts as A, B, C,
        // its last entry becomes E, the log names "C, D", and marked moves from 4 to 2.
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
    // The slots are already cleared here but curent_name is untouched, so the caller goes on to
    // search the save files. The file itself is not set aside.
    if (slots == 0) {
        log().line("Profiles file lists no usable profile: " + file.string());
        return false;
    }
    if (active < 0) active = 0;  // the game always marks one; take the first otherwise
    curent_name = p.profileNames[active];
    p.profileHover = active;
    p.profileSelectedSaved = active;
    // SaveProfiles marks the active profile by curPlayer, so it must agree with the chosen slot.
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
        // Checked before each file, so the index used below stays under max_players.
        if (slots >= max_players) break;
        // A profile whose save is gone but whose backup is there counts too.
        std::vector<std::string> parts = split(file, '.');
        // "Ana.mfdata" gives two parts and "Ana.mfdata.bak" three; a copy set aside as
        // "Ana.mfdata.damaged-1" also has three but fails the last comparison. The template
        // default.mfdata is refused by the name rule, which wants a capital first.
        const bool save = parts.size() == 2 && parts[1] == "mfdata";
        const bool backup = parts.size() == 3 && parts[1] == "mfdata" && parts[2] == "bak";
        if ((!save && !backup) || !isValidProfileName(parts[0])) continue;
        // A save and its backup carry the same name and must take one slot, not two.
        if (std::find(p.profileNames.begin(), p.profileNames.end(), parts[0]) != p.profileNames.end()) continue;
        p.profileNames[slots++] = parts[0];
    }
    if (slots == 0) return;
    log().line("Profiles found again from their save files");
    // Which profile was active is not known from the saves, so the first one found in listing
    // order becomes active.
    curent_name = p.curPlayer = p.profileNames[0];
    p.profileHover = p.profileSelectedSaved = 0;
}

void PlayerManager::firstRun() {
    ProfileState& p = profiles;
    curent_name = "Player";
    p.curPlayer = "Player";
    // The slots and curPlayer are set before newPlayer, because newPlayer writes the profiles file
    // from them.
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
            // Still empty means that neither the list nor the save files gave a profile.
            if (curent_name.empty()) {
                firstRun();
                return;
            }
            // Writes the recovered list at once, so the next start finds a usable file again.
            SaveProfiles();
        }
        newPlayer(curent_name, "MAN");
        // While a rename is pending the save is not loaded, and the progress stays as newPlayer
        // left it.
        if (!profiles.renamePending) LoadGameData(curent_name);
        return;
    }
    firstRun();
}

// Writes the names without their slot numbers, so gaps close at the next read: an empty slot
// followed by "Ana" and "Eva" comes back as Ana in slot 0 and Eva in slot 1.
bool PlayerManager::SaveProfiles() {
    XmlDocument doc;
    XmlNode root = doc.createRoot("PlayerProfiles");
    root.setAttr("version", "1_5_1");
    std::vector<std::string> written;
    for (const std::string& name : profiles.profileNames) {
        if (name.empty() || !isValidProfileName(name)) continue;
        // While a name is being typed its slot can equal another one; the file still lists that
        // name once.
        if (std::find(written.begin(), written.end(), name) != written.end()) continue;
        written.push_back(name);
        // If curPlayer matches none of the written names, all are marked "0" and the next read
        // takes the first.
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
    // The slot being typed into already shows the typed name and counts as one, so a name is taken
    // only from the second match on.
    return std::count(profiles.profileNames.begin(), profiles.profileNames.end(), name) >= 2;
}

std::string PlayerManager::findPlayer(std::string_view name) const {
    for (const std::string& slot : profiles.profileNames) {
        if (slot == name) return slot;
    }
    return {};
}

// Replaces the progress in memory with a new record. It does not put the name into a slot: the
// caller must have done so, since SaveProfiles writes the slots as they are. A refused name
// returns 0 before anything is changed.
int PlayerManager::newPlayer(std::string_view name, std::string_view sex) {
    log().console("newPlayer(" + std::string(name) + ") " + std::to_string(profiles.renamePending));
    if (!checkName(name, "newPlayer")) return 0;
    curent.emplace();
    curent->name = std::string(name);
    curent->sex = std::string(sex);
    // These names point at levels of the record just replaced.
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
    // A profile that has not yet been saved twice may have no backup, so the rename is tried only
    // when one is there.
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
    log().console("deletePlayer(" + std::string(name) + ")");
    ProfileState& p = profiles;
    bool wasHover = false;
    for (int slot = 0; slot < max_players; ++slot) {
        if (p.profileNames[slot] != name) continue;
        if (slot == p.profileHover) wasHover = true;
        // The name becomes part of three file paths, so files are removed only for a valid one;
        // the slot is cleared either way.
        if (isValidProfileName(name)) {
            files::removeFile(saveFile(name));
            files::removeFile(backupFile(name));
            files::removeFile(tasksFile(name));
        }
        p.profileNames[slot].clear();
        if (curent && curent->name == name) {
            // An empty curent also tells the code below that the active profile was the one
            // deleted and another must be applied.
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
        // Clears variables and inventory left from the deleted profile before the new "Player"
        // data are made.
        reset().ResetGameState();
        CreatePlayerData("Player");
        newPlayer("Player", "MAN");
        LoadGameData("Player");
        // newPlayer has already written the profiles file, so the save at the end is not needed on
        // this path.
        return;
    }
    if (!curent) {
        // Searches from the last slot down, replacing any hover chosen above: with "Ana", an empty
        // slot and "Eva", slot 2 is taken. ApplyProfile then runs with the hover on a filled slot.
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

}  // namespace qm
