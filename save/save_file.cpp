#include "save/save_file.h"

#include "base/text.h"

#include <algorithm>
#include <charconv>

namespace qm {

namespace {

std::string intText(std::int64_t v) { return std::to_string(v); }

// Every saved record has one field list, a function template walked by the
// writer and by the reader alike: a field is written and read under the same
// name, in the same order, so the two directions cannot drift apart.
//   io.text(v)                     the element's text
//   io.attr(name, v)               an attribute, always written
//   io.attrIf(write, name, v, old) written only when `write`; read under
//                                  `name`, or else under the older name `old`
//   io.child(name, v)              a child element, written when v is set
class FieldWriter {
public:
    explicit FieldWriter(XmlNode element) : e_(element) {}
    void text(const std::string& v) {
        if (!v.empty()) e_.setText(v);  // an empty element stays <name/>
    }
    void text(const std::int32_t& v) { e_.setText(intText(v)); }
    void attr(const char* name, const std::string& v) { e_.setAttr(name, v); }
    void attr(const char* name, const std::int32_t& v) { e_.setAttr(name, intText(v)); }
    void attr(const char* name, const std::optional<Vec2>& v) { e_.setAttr(name, positionText(v)); }
    void attrIf(bool write, const char* name, const std::string& v, const char* = nullptr) {
        if (write) e_.setAttr(name, v);
    }
    void child(const char* name, const std::optional<int>& v) {
        if (v) e_.addChild(name, intText(*v));
    }
    void child(const char* name, const std::optional<float>& v) {
        if (v) e_.addChild(name, decimalText(*v));
    }
    void child(const char* name, const std::optional<std::vector<std::string>>& v) {
        if (v) e_.addChild(name, joinPageList(*v));
    }

private:
    XmlNode e_;
};

class FieldReader {
public:
    explicit FieldReader(const XmlNode& element) : e_(element) {}
    void text(std::string& v) { v = e_.text(); }
    void text(std::int32_t& v) { v = toInt(e_.text()); }
    void attr(const char* name, std::string& v) { v = e_.attrOr(name, ""); }
    void attr(const char* name, std::int32_t& v) { v = toInt(e_.attrOr(name, "")); }
    void attr(const char* name, std::optional<Vec2>& v) { v = parsePosition(e_.attrOr(name, "")); }
    void attrIf(bool, const char* name, std::string& v, const char* oldName = nullptr) {
        std::optional<std::string> value = e_.attr(name);
        if (!value && oldName) value = e_.attr(oldName);
        v = value.value_or("");
    }
    // The last element of that name counts.
    void child(const char* name, std::optional<int>& v) {
        if (const XmlNode* e = last(name)) v = toInt(e->text());
    }
    void child(const char* name, std::optional<float>& v) {
        if (const XmlNode* e = last(name)) v = toFloat(e->text());
    }
    void child(const char* name, std::optional<std::vector<std::string>>& v) {
        if (const XmlNode* e = last(name)) v = splitPageList(e->text());
    }

private:
    const XmlNode* last(const char* name) {
        children_ = e_.children(name);
        return children_.empty() ? nullptr : &children_.back();
    }

    XmlNode e_;
    std::vector<XmlNode> children_;
};

template <class Io, class Options>
void optionFields(Io& io, Options& o) {
    io.child("FullScreen", o.FullScreen);
    io.child("LowConfig", o.LowConfig);
    io.child("CustomCursor", o.CustomCursor);
    io.child("Sparkle", o.Sparkle);
    io.child("MusicVol", o.MusicVol);
    io.child("EffectVol", o.EffectVol);
    io.child("EnvironmentVol", o.EnvironmentVol);
    io.child("CurrentPage", o.CurrentPage);
    io.child("UnlockedPage", o.UnlockedPage);
    io.child("CurrentPoemPage", o.CurrentPoemPage);
    io.child("PageList", o.PageList);
    io.child("Timer", o.Timer);
    io.child("GameMode", o.GameMode);
}

template <class Io, class Entry>
void inventoryFields(Io& io, Entry& item) {  // <Item name code>count</Item>
    io.attr("name", item.name);
    io.attr("code", item.code);
    io.text(item.count);
}

template <class Io, class Var>
void varFields(Io& io, Var& v) {  // <MF_Var name type>value</MF_Var>
    io.attr("name", v.var_name);
    io.attr("type", v.var_type);
    io.text(v.var_value);
}

template <class Io, class SO>
void sceneObjectFields(Io& io, SO& so) {  // <SO_Item locked finished>name</SO_Item>
    io.text(so.name);
    io.attr("locked", so.locked);
    io.attr("finished", so.finished);
}

template <class Io, class Level>
void levelFields(Io& io, Level& level) {  // <Level name class completed>
    io.attr("name", level.name);
    io.attr("class", level.lvlType);
    io.attr("completed", level.completed);
}

template <class Io, class HO>
void hiddenObjectFields(Io& io, HO& ho) {  // <HO_Item Count>name</HO_Item>
    io.text(ho.name);
    io.attr("Count", ho.count);
}

// <IO_Item code Count dynamicField>name</IO_Item>. The item field was once
// read as "dynamicFields"; files with either name load.
template <class Io, class IO>
void itemFields(Io& io, IO& item) {
    io.text(item.name);
    io.attrIf(!item.code.empty(), "code", item.code);
    io.attr("Count", item.count);
    io.attrIf(item.dynamicFields != ";0", "dynamicField", item.dynamicFields, "dynamicFields");
}

template <class Io, class RO>
void rememberedObjectFields(Io& io, RO& ro) {  // <RO_Item visible position>name</RO_Item>
    io.text(ro.name);
    io.attr("visible", ro.visible);
    io.attr("position", ro.position);
}

// Writes one element per record under `parent`.
template <class Record, class Fields>
void writeAll(XmlNode parent, const char* name, const std::vector<Record>& records, Fields fields) {
    for (const Record& r : records) {
        FieldWriter w(parent.addChild(name));
        fields(w, r);
    }
}

// Reads every `name` element under `parent` (every element when name is
// null) into a record and hands it on with its element.
template <class Record, class Fields, class Keep>
void readAll(const XmlNode& parent, const char* name, Fields fields, Keep keep) {
    for (const XmlNode& e : name ? parent.children(name) : parent.children()) {
        Record r;
        FieldReader reader(e);
        fields(reader, r);
        keep(std::move(r), e);
    }
}

void writeInventory(XmlNode root, const std::vector<InventoryEntry>& items) {
    writeAll(root.addChild("Inventory"), "Item", items,
             [](FieldWriter& w, const InventoryEntry& e) { inventoryFields(w, e); });
}

void writeRecords(XmlNode root, const Player& player, const Var_Stack* vars) {
    if (!player.Morph_list.empty()) {
        XmlNode morph = root.addChild("MORPHING");
        morph.setAttr("Count", intText(static_cast<std::int64_t>(player.Morph_list.size())));
        for (const std::string& name : player.Morph_list) morph.addChild(name.c_str(), "1");
    }
    // Without it nothing was found: what the save knew then is its own list
    // (and the folder's default data, which gave it that list).
    if (!player.Morph_found.empty()) {
        XmlNode found = root.addChild("MORPHING_FOUND");
        found.setAttr("Count", intText(static_cast<std::int64_t>(player.Morph_found.size())));
        for (const std::string& name : player.Morph_found) found.addChild(name.c_str(), "1");
    }
    if (vars && !vars->empty()) {
        writeAll(root.addChild("MF_VARS"), "MF_Var", vars->stack,
                 [](FieldWriter& w, const MF_Var& v) { varFields(w, v); });
    }
    writeAll(root.addChild("SceneObjects"), "SO_Item", player.SO_list,
             [](FieldWriter& w, const SO_Data& so) { sceneObjectFields(w, so); });
    for (const LvlData& level : player.Levels) {
        XmlNode l = root.addChild("Level");
        FieldWriter w(l);
        levelFields(w, level);
        writeAll(l, "HO_Item", level.HO_item_list,
                 [](FieldWriter& w, const HO_Item_Data& r) { hiddenObjectFields(w, r); });
        writeAll(l, "IO_Item", level.IO_item_list, [](FieldWriter& w, const IO_Item_Data& r) { itemFields(w, r); });
        writeAll(l, "RO_Item", level.RO_list, [](FieldWriter& w, const RO_Data& r) { rememberedObjectFields(w, r); });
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
    FieldReader reader(node);
    levelFields(reader, level);
    // The records go through the level's own add functions, which merge
    // repeated names and keep the counters.
    readAll<HO_Item_Data>(
        node, "HO_Item", [](FieldReader& r, HO_Item_Data& ho) { hiddenObjectFields(r, ho); },
        [&](HO_Item_Data ho, const XmlNode&) { level.addHOItem(ho.name, "", ho.count); });
    readAll<IO_Item_Data>(
        node, "IO_Item", [](FieldReader& r, IO_Item_Data& io) { itemFields(r, io); },
        [&](IO_Item_Data io, const XmlNode& e) {
            std::string field = io.dynamicFields;
            for (char& c : field)
                if (c == ':') c = ';';
            // No usable field: the level file's form from code and count.
            if (field.empty() || field == ";0") field = io.code + ";" + e.attrOr("Count", "");
            level.addIOItem(io.name, field, io.count);
        });
    readAll<RO_Data>(
        node, "RO_Item", [](FieldReader& r, RO_Data& ro) { rememberedObjectFields(r, ro); },
        [&](RO_Data ro, const XmlNode&) { level.RO_list.push_back(std::move(ro)); });
    player.AddLevel(std::move(level));
}

}  // namespace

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
    FieldWriter options(root.addChild("MF_OPTIONS"));
    optionFields(options, live.options);
    writeInventory(root, live.inventory);
    Player safe = player;
    std::erase_if(safe.Morph_list, [](const std::string& n) { return !isElementName(n); });
    std::erase_if(safe.Morph_found, [](const std::string& n) { return !isElementName(n); });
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
    std::erase_if(safe.Morph_found, [](const std::string& n) { return !isElementName(n); });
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
            readAll<SO_Data>(
                node, nullptr, [](FieldReader& r, SO_Data& so) { sceneObjectFields(r, so); },
                [&](SO_Data so, const XmlNode&) { player.addSOItem(so.name, so.locked, so.finished); });
        } else if (kind == "Inventory") {
            readAll<InventoryEntry>(
                node, "Item", [](FieldReader& r, InventoryEntry& e) { inventoryFields(r, e); },
                [&](InventoryEntry e, const XmlNode&) { data.inventory.push_back(std::move(e)); });
        } else if (kind == "MF_VARS") {
            readAll<MF_Var>(
                node, nullptr, [](FieldReader& r, MF_Var& v) { varFields(r, v); },
                [&](MF_Var v, const XmlNode&) { vars.append(std::move(v)); });
        } else if (kind == "MF_OPTIONS") {
            FieldReader reader(node);
            data.options = SavedOptions{};
            optionFields(reader, data.options);
        } else if (kind == "MORPHING") {
            for (const XmlNode& m : node.children()) player.addMorphing(m.name());
        } else if (kind == "MORPHING_FOUND") {
            player.foundRecorded = true;
            for (const XmlNode& m : node.children()) {
                const std::string found = m.name();
                if (std::find(player.Morph_found.begin(), player.Morph_found.end(), found) == player.Morph_found.end())
                    player.Morph_found.push_back(found);
            }
        }
    }
    return data;
}

}  // namespace qm
