/*
 * Walks the level folder once and folds each accepted .mfl document into one Player. For each file
 * scanLevel fills a fresh LvlData from the sprites, while scene objects and morphing names go
 * straight into the Player shared by the levels. It also corrects class and object names inside
 * the parsed document and reports whether it did; only then does BuildDefaultData serialize the
 * document back over its file. A file that fails the name, read or parse check is logged and
 * passed over, so the remaining levels are still collected.
 */
#include "save/default_data.h"

#include "base/log.h"
#include "base/text.h"
#include "base/xml.h"
#include "platform/files.h"

#include <algorithm>

namespace qm {

namespace {

// 16 times 1,048,576, or 16,777,216 bytes: the size limit given to readFile for one level file.
constexpr std::size_t kMaxLevelFileBytes = 16u << 20;

// `what` must not be empty: find would match the empty text at the same place forever.
void eraseAll(std::string& text, std::string_view what) {
    // After an erase the rest of the text has moved down to `at`, so the search goes on from there
    // and not one further. Text joined across the cut is not looked at again: "ImImageMapageMap"
    // loses the part at 2 and stays "ImageMap".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
}

// Takes the prefix off once at most: with "H5_", "H5_H5_key" becomes "H5_key".
void erasePrefix(std::string& text, std::string_view prefix) {
    if (startsWith(text, prefix)) text.erase(0, prefix.size());
}

// Reads one level into a record; returns whether the document was changed.
bool scanLevel(XmlDocument& doc, const std::string& levelName, std::string_view morphingClass, Player& defaults,
               LvlData& level, Log& log) {
    XmlNode root = doc.root();
    level.name = levelName;
    level.lvlType = root.attrOr("class", "");
    if (level.lvlType.empty()) level.lvlType = "InteractiveScene";
    level.completed = 0;
    bool changed = false;
    for (XmlNode object : root.children()) {
        const std::string kind = object.name();
        if (kind == "Sprite") {
            XmlNode classNode = object.child("class");
            std::string cls = classNode ? classNode.text() : std::string();
            if (cls == "HidenObject") {
                classNode.setText("HO_Class");
                // The local copy has to follow the rewrite, because the test below uses it to
                // record this sprite as a hidden object in the same pass.
                cls = "HO_Class";
                changed = true;
            }
            const std::string name = object.attrOr("name", "");
            if (cls == "HO_Class") {
                XmlNode map = object.child("imageMapName");
                const std::string clean = CleanHOName(levelName, name, map ? map.text() : std::string());
                if (clean != name) {
                    object.setAttr("name", clean);
                    changed = true;
                }
                // The record takes the cleaned name whether or not the file can be rewritten
                // later.
                level.addHOItem(clean, "", 1);
            } else if (cls == "IO_Class") {
                XmlNode fields = object.child("dynamicFields");
                level.addIOItem(name, fields ? fields.text() : std::string(), 1);
            } else if (cls == "RO_Class") {
                XmlNode visible = object.child("visible");
                XmlNode position = object.child("position");
                level.addROItem(name, toInt(visible ? visible.text() : std::string()),
                                position ? position.text() : std::string());
            } else if (!morphingClass.empty() && cls == morphingClass) {
                // The test for an empty morphingClass matters: a sprite without a class has an
                // empty cls too and would otherwise be listed here.
                defaults.addMorphing(name);
            }
        } else if (kind == "SceneObject") {
            const std::string name = object.attrOr("name", "");
            if (name == "Null") continue;
            log.debug(levelName + ".mfl: " + name);
            XmlNode locked = object.child("locked");
            XmlNode finished = object.child("finished");
            // Scene objects are kept in the Player and not in the level record. A missing
            // "finished" counts as 0.
            defaults.addSOItem(name, toInt(locked ? locked.text() : std::string()),
                               finished ? toInt(finished.text()) : 0);
        }
    }
    return changed;
}

// The file name as it can be shown in the log: bytes that are not printable
// ASCII become "?".
std::string printableName(std::string_view name) {
    std::string shown;
    // At most 80 bytes are shown. Bytes from 0x80 up become "?" whether char is signed (they are
    // negative) or unsigned (they are above 0x7f).
    for (char c : name.substr(0, 80)) shown += (c >= 0x20 && c < 0x7f) ? c : '?';
    return shown;
}

}  // namespace

bool isLevelName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

std::string CleanHOName(std::string_view levelName, std::string_view spriteName, std::string_view imageMapName) {
    const std::string prefix = std::string(levelName) + "_";
    std::string clean(spriteName);
    // The prefix goes first so that "H5_Null" in level H5 also counts as "Null" and gets its name
    // from the image map.
    erasePrefix(clean, prefix);
    if (clean == "Null") {
        clean = std::string(imageMapName);
        // Here "ImageMap" goes before the prefix, so "ImageMapH5_key" becomes "H5_key" and then
        // "key".
        eraseAll(clean, "ImageMap");
        erasePrefix(clean, prefix);
    } else {
        eraseAll(clean, "ImageMap");
    }
    return clean;
}

Player BuildDefaultData(const std::filesystem::path& levelsFolder, std::string_view morphingClass, Log& log) {
    log.console("CreateDefaultGameData()");
    Player defaults;
    defaults.name = "default";
    for (const std::string& file : files::list(levelsFolder)) {
        std::vector<std::string> parts = split(file, '.');
        // Exactly one dot is accepted: "H5.mfl" passes, "H5.old.mfl" has three parts and is passed
        // over without a log line.
        if (parts.size() != 2 || parts[1] != "mfl") continue;
        const std::filesystem::path path = levelsFolder / file;
        if (!isLevelName(parts[0])) {
            log.line("Level file skipped, its name is not a level name (letters, digits, \"_\" and \"-\"): " +
                     printableName(file));
            continue;
        }
        std::string error;
        std::optional<std::string> bytes = files::readFile(path, kMaxLevelFileBytes, &error);
        // When the read fails, parse is not called and `error` still holds the reason for the read
        // failure.
        std::optional<XmlDocument> doc = bytes ? XmlDocument::parse(*bytes, &error) : std::nullopt;
        if (!doc || !doc->root()) {
            log.line("Level file skipped, it cannot be read: " + path.string() +
                     (error.empty() ? "" : " (" + error + ")"));
            continue;
        }
        LvlData level;
        const bool changed = scanLevel(*doc, parts[0], morphingClass, defaults, level, log);
        defaults.AddLevel(std::move(level));
        // The cleaned names go back into the level file so that the scene and
        // the progress use the same names. A read-only game folder keeps its
        // files; the default data are made all the same.
        if (!changed) continue;
        std::optional<std::string> text = doc->serializeChecked(&error);
        if (!text) {
            log.line("Level file not written back: " + path.string() + " (" + error + ")");
        } else if (!files::writeFileAtomic(path, *text)) {
            log.line("Level file not written back (read-only game folder?): " + path.string());
        }
    }
    return defaults;
}

}  // namespace qm
