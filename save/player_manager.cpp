// The progress manager's ground: its paths, and how a player file is read,
// checked, written whole and set aside when damaged. The profiles list, the
// save file, the progress records and the profiles screen's flow each have a
// file of their own beside this one.
#include "save/player_manager.h"

#include "base/log.h"
#include "base/xml.h"
#include "platform/files.h"

#include <cerrno>
#include <cstring>

namespace qm {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxSaveBytes = 16u << 20;  // a real save is a few hundred kB

std::string str(std::string_view v) { return std::string(v); }

}  // namespace

// The reset lambdas keep plain pointers to the variable store and the link, so both must live as
// long as ResetGameState can still be called.
PlayerManager::PlayerManager(const PlayerManagerContext& context) : pth(context.profileFolder), ctx_(context) {
    defPlayer.name = "default";
    Var_Stack* vars = &ctx_.vars;
    SaveLink* link = &ctx_.link;
    // A profile's variables and inventory must never leak into the next one.
    ctx_.reset.add([vars] { vars->Clear(); });
    // LoadPlayerData adds the saved items to whatever the inventory holds, so it has to be emptied
    // before another profile is read.
    ctx_.reset.add([link] { link->clearInventory(); });
}

// ---------------------------------------------------------------- paths ----

fs::path PlayerManager::saveFile(std::string_view name) const { return pth / (str(name) + ".mfdata"); }
// The name "Ana" gives "Ana.mfdata.bak", which splits at its dots into three parts;
// recoverProfilesFromSaves relies on that shape to recognise a backup.
fs::path PlayerManager::backupFile(std::string_view name) const { return pth / (str(name) + ".mfdata.bak"); }
fs::path PlayerManager::tasksFile(std::string_view name) const { return pth / "data" / (str(name) + "_tasks.xml"); }

// The gate a name passes before it is used as part of a file path. A refused name is logged with
// at most 40 characters, and control characters are shown as "?", so a line break inside the name
// cannot split the log line.
bool PlayerManager::checkName(std::string_view name, std::string_view action) {
    if (isValidProfileName(name)) return true;
    std::string shown;
    for (char c : name.substr(0, 40)) shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    log().line(str(action) + ": refused profile name \"" + shown + "\" (1 to 11 letters, the first upper-case)");
    return false;
}

// Returns the result of this one write, while writesFailing_ limits the messages to changes of
// state. Three failed writes followed by a good one give one failure message and one recovery
// message.
bool PlayerManager::writeWhole(const fs::path& file, std::string_view bytes) {
    files::createFolders(file.parent_path());
    const bool ok = files::writeFileAtomic(file, bytes, ctx_.fileOps);
    // Taken straight after the write, because the logging calls below may change errno. It has a
    // meaning only when ok is false.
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

// Renames the file to the first free name from ".damaged-1" to ".damaged-999", so earlier damaged
// copies are not overwritten. There is one rename attempt: if it fails the file stays where it
// was, and callers get no result to tell them so.
void PlayerManager::setAside(const fs::path& file) {
    for (int n = 1; n < 1000; ++n) {
        fs::path aside = file;
        aside += ".damaged-" + std::to_string(n);
        std::error_code ec;
        // symlink_status looks at the link itself, so a link that leads nowhere still counts as a
        // name in use.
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

// Sorts a save into missing, damaged or good without changing anything on disk. Loading and saving
// both decide by this result, so they agree on what a good save is.
PlayerManager::SaveCopy PlayerManager::examineSave(const fs::path& file) const {
    SaveCopy copy;
    std::error_code ec;
    // A dangling link or a link loop is there (and damaged), not missing.
    if (!fs::exists(fs::symlink_status(file, ec))) return copy;
    // Set before the checks, so each early return below reports damage together with its reason;
    // the state becomes Good once all of them have passed.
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
    // The raw text is kept so that a backup or a restored save is a byte-for-byte copy and not a
    // newly serialised document.
    copy.bytes = std::move(*bytes);
    return copy;
}

// why must not be null, since it is written on success too. A missing file and a damaged one both
// give an empty result and differ in the reason alone.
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

// Parses the finished text again and applies the same IsSaveDocument test as examineSave, so a
// text that loading would refuse does not replace the save on disk.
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

}  // namespace qm
