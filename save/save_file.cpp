#include "save/save_file.h"

#include "core/text.h"

#include <charconv>

namespace qm {

namespace {

std::string intText(std::int64_t v) { return std::to_string(v); }

std::string decimalText(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

void writeOptions(XmlNode options, const SavedOptions& o) {
    auto putInt = [&](const char* name, const std::optional<int>& v) {
        if (v) options.addChild(name, intText(*v));
    };
    auto putFloat = [&](const char* name, const std::optional<float>& v) {
        if (v) options.addChild(name, decimalText(*v));
    };
    putInt("FullScreen", o.FullScreen);
    putInt("LowConfig", o.LowConfig);
    putInt("CustomCursor", o.CustomCursor);
    putInt("Sparkle", o.Sparkle);
    putFloat("MusicVol", o.MusicVol);
    putFloat("EffectVol", o.EffectVol);
    putFloat("EnvironmentVol", o.EnvironmentVol);
    putInt("CurrentPage", o.CurrentPage);
    putInt("UnlockedPage", o.UnlockedPage);
    putInt("CurrentPoemPage", o.CurrentPoemPage);
    if (o.PageList) options.addChild("PageList", joinPageList(*o.PageList));
    putInt("Timer", o.Timer);
    putInt("GameMode", o.GameMode);
}

void writeInventory(XmlNode root, const std::vector<InventoryEntry>& items) {
    XmlNode inventory = root.addChild("Inventory");
    for (const InventoryEntry& item : items) {
        XmlNode e = inventory.addChild("Item", intText(item.count));
        e.setAttr("name", item.name);
        e.setAttr("code", item.code);
    }
}

void writeRecords(XmlNode root, const Player& player, const Var_Stack* vars) {
    if (!player.Morph_list.empty()) {
        XmlNode morph = root.addChild("MORPHING");
        morph.setAttr("Count", intText(static_cast<std::int64_t>(player.Morph_list.size())));
        for (const std::string& name : player.Morph_list) morph.addChild(name.c_str(), "1");
    }
    if (vars && !vars->empty()) {
        XmlNode list = root.addChild("MF_VARS");
        for (const MF_Var& v : vars->stack) {
            XmlNode e = list.addChild("MF_Var", v.var_value);
            e.setAttr("name", v.var_name);
            e.setAttr("type", v.var_type);
        }
    }
    XmlNode scene = root.addChild("SceneObjects");
    for (const SO_Data& so : player.SO_list) {
        XmlNode e = scene.addChild("SO_Item", so.name);
        e.setAttr("locked", intText(so.locked));
        e.setAttr("finished", intText(so.finished));
    }
    for (const LvlData& level : player.Levels) {
        XmlNode l = root.addChild("Level");
        l.setAttr("name", level.name);
        l.setAttr("class", level.lvlType);
        l.setAttr("completed", intText(level.completed));
        for (const HO_Item_Data& ho : level.HO_item_list) {
            l.addChild("HO_Item", ho.name).setAttr("Count", intText(ho.count));
        }
        for (const IO_Item_Data& io : level.IO_item_list) {
            XmlNode e = l.addChild("IO_Item", io.name);
            if (!io.code.empty()) e.setAttr("code", io.code);
            e.setAttr("Count", intText(io.count));
            if (io.dynamicFields != ";0") e.setAttr("dynamicField", io.dynamicFields);
        }
        for (const RO_Data& ro : level.RO_list) {
            XmlNode e = l.addChild("RO_Item", ro.name);
            e.setAttr("visible", intText(ro.visible));
            e.setAttr("position", positionText(ro.position));
        }
    }
}

// Element names come from the file (morphing objects) and the level data;
// a name libxml2 would write as a broken document is replaced, never written.
bool isElementName(std::string_view name) {
    if (name.empty()) return false;
    auto startChar = [](unsigned char c) { return c == '_' || c >= 0x80 || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); };
    if (!startChar(static_cast<unsigned char>(name[0]))) return false;
    for (unsigned char c : name) {
        if (!(startChar(c) || (c >= '0' && c <= '9') || c == '-' || c == '.')) return false;
    }
    return true;
}

void readLevel(const XmlNode& node, Player& player) {
    LvlData level;
    level.name = node.attrOr("name", "");
    level.lvlType = node.attrOr("class", "");
    level.completed = toInt(node.attrOr("completed", ""));
    for (const XmlNode& item : node.children()) {
        const std::string kind = item.name();
        if (kind == "HO_Item") {
            level.addHOItem(item.text(), "", toInt(item.attrOr("Count", "")));
        } else if (kind == "IO_Item") {
            std::string field = item.attrOr("dynamicFields", "");
            for (char& c : field) if (c == ':') c = ';';
            const std::string count = item.attrOr("Count", "");
            if (field.empty() || field == ":0" || field == ";0") field = item.attrOr("code", "") + ";" + count;
            if (!field.empty()) level.addIOItem(item.text(), field, toInt(count));
        } else if (kind == "RO_Item") {
            level.addROItem(item.text(), toInt(item.attrOr("visible", "")), item.attrOr("position", ""));
        }
    }
    player.AddLevel(std::move(level));
}

SavedOptions readOptions(const XmlNode& node) {
    SavedOptions o;
    for (const XmlNode& e : node.children()) {
        const std::string name = e.name();
        const std::string text = e.text();
        if (name == "FullScreen") o.FullScreen = toInt(text);
        else if (name == "LowConfig") o.LowConfig = toInt(text);
        else if (name == "CustomCursor") o.CustomCursor = toInt(text);
        else if (name == "Sparkle") o.Sparkle = toInt(text);
        else if (name == "MusicVol") o.MusicVol = toFloat(text);
        else if (name == "EffectVol") o.EffectVol = toFloat(text);
        else if (name == "EnvironmentVol") o.EnvironmentVol = toFloat(text);
        else if (name == "CurrentPage") o.CurrentPage = toInt(text);
        else if (name == "UnlockedPage") o.UnlockedPage = toInt(text);
        else if (name == "CurrentPoemPage") o.CurrentPoemPage = toInt(text);
        else if (name == "PageList") o.PageList = splitPageList(text);
        else if (name == "Timer") o.Timer = toInt(text);
        else if (name == "GameMode") o.GameMode = toInt(text);
    }
    return o;
}

} // namespace

std::string joinPageList(const std::vector<std::string>& pages) {
    std::string text;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i) text += ' ';
        text += pages[i];
    }
    // Trailing blanks are trimmed; a leading one is the empty poem slot.
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::vector<std::string> splitPageList(std::string_view text) { return split(text, ' '); }

std::string WriteSaveFile(const Player& player, const SaveFileData& live, const Var_Stack& vars) {
    XmlDocument doc;
    XmlNode root = doc.createRoot("PlayerData");
    writeOptions(root.addChild("MF_OPTIONS"), live.options);
    writeInventory(root, live.inventory);
    Player safe = player;
    std::erase_if(safe.Morph_list, [](const std::string& n) { return !isElementName(n); });
    writeRecords(root, safe, &vars);
    return doc.serialize();
}

std::string WriteDefaultSaveFile(const Player& defaults) {
    XmlDocument doc;
    XmlNode root = doc.createRoot("PlayerData");
    XmlNode o = root.addChild("MF_OPTIONS");
    // The fixed values of a new profile; CurrentPage is written empty.
    o.addChild("FullScreen", "1");
    o.addChild("LowConfig", "0");
    o.addChild("CustomCursor", "1");
    o.addChild("Sparkle", "1");
    o.addChild("MusicVol", "1");
    o.addChild("EffectVol", "1");
    o.addChild("EnvironmentVol", "1");
    o.addChild("CurrentPage", "");
    o.addChild("CurrentPoemPage", "0");
    o.addChild("Timer", "0");
    o.addChild("GameMode", "0");
    writeInventory(root, {InventoryEntry{"House_Key", "1000", 1}});
    Player safe = defaults;
    std::erase_if(safe.Morph_list, [](const std::string& n) { return !isElementName(n); });
    writeRecords(root, safe, nullptr);
    return doc.serialize();
}

bool IsSaveDocument(const XmlDocument& doc) {
    XmlNode root = doc.root();
    return root && root.name() == "PlayerData" && root.child("MF_OPTIONS") && root.child("SceneObjects");
}

SaveFileData ReadSaveFile(const XmlDocument& doc, Player& player, Var_Stack& vars) {
    SaveFileData data;
    XmlNode root = doc.root();
    if (!root) return data;
    for (const XmlNode& node : root.children()) {
        const std::string kind = node.name();
        if (kind == "Level") {
            readLevel(node, player);
        } else if (kind == "SceneObjects") {
            for (const XmlNode& so : node.children()) {
                player.addSOItem(so.text(), toInt(so.attrOr("locked", "")), toInt(so.attrOr("finished", "")));
            }
        } else if (kind == "Inventory") {
            for (const XmlNode& item : node.children("Item")) {
                data.inventory.push_back(InventoryEntry{item.attrOr("name", ""), item.attrOr("code", ""), toInt(item.text())});
            }
        } else if (kind == "MF_VARS") {
            for (const XmlNode& v : node.children()) {
                vars.append(MF_Var{v.attrOr("name", ""), v.attrOr("type", ""), v.text()});
            }
        } else if (kind == "MF_OPTIONS") {
            data.options = readOptions(node);
        } else if (kind == "MORPHING") {
            for (const XmlNode& m : node.children()) player.addMorphing(m.name());
        }
    }
    return data;
}

} // namespace qm
