/*
 * Keeps the records of a profile and its levels, which are added, looked up by name and changed in
 * place. Lookups share findByName, which gives the first match or null, so callers must test the
 * pointer before using it. HO_counter and IO_counter are running totals, moved together with the
 * item counts when items are added or found. Positions travel as text: positionText writes the
 * form that parsePosition reads back.
 */
#include "save/progress.h"

#include "base/text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace qm {

namespace {

// "x y" gives a position; anything else leaves it unset.
std::optional<Vec2> twoNumbers(std::string_view text) {
    std::vector<std::string> parts = split(text, ' ');
    if (parts.size() != 2) return std::nullopt;
    return Vec2{toFloat(parts[0]), toFloat(parts[1])};
}

// The returned pointer is const when the list is, so one template serves both the const and the
// non-const lookups.
template <class List>
auto* findByName(List& list, std::string_view name) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& r) { return r.name == name; });
    return it == list.end() ? nullptr : &*it;
}

}  // namespace

std::string positionText(const std::optional<Vec2>& position) {
    if (!position) return "Null";
    return decimalText(position->x) + " " + decimalText(position->y);
}

namespace {
// Counts come from saved files and may be anything an int holds: the sums
// stop at the ends of the range instead of overflowing.
std::int32_t saturatingAdd(std::int32_t a, std::int64_t b) {
    // The sum is made in 64 bits before clamping, so 2147483647 plus 1 stays 2147483647.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{a} + b, INT32_MIN, INT32_MAX));
}
}  // namespace

HO_Item_Data* LvlData::findHO(std::string_view n) { return findByName(HO_item_list, n); }
IO_Item_Data* LvlData::findIO(std::string_view n) { return findByName(IO_item_list, n); }
RO_Data* LvlData::findRO(std::string_view n) { return findByName(RO_list, n); }

// A repeated name adds 1 and ignores the text and count passed in: adding the same item twice with
// count 3 leaves 4, in the record and in HO_counter's gain.
void LvlData::addHOItem(std::string_view n, std::string_view text, std::int32_t count) {
    if (HO_Item_Data* existing = findHO(n)) {
        existing->count = saturatingAdd(existing->count, 1);
    } else {
        HO_item_list.push_back(HO_Item_Data{std::string(n), std::string(text), count, 0});
        HO_counter = saturatingAdd(HO_counter, count);
        return;
    }
    HO_counter = saturatingAdd(HO_counter, 1);
}

void LvlData::addIOItem(std::string_view n, std::string_view fields, std::int32_t count) {
    if (IO_Item_Data* existing = findIO(n)) {
        existing->count = saturatingAdd(existing->count, 1);
    } else {
        IO_Item_Data item;
        item.name = std::string(n);
        std::vector<std::string> parts = split(fields, ';');
        // Exactly two parts are needed for a code: "12;5" gives "12", while ";0" leaves it empty
        // and isn't stored as dynamicFields either.
        if (parts.size() == 2) item.code = parts[0];
        if (fields != ";0") item.dynamicFields = std::string(fields);
        item.count = count;
        IO_item_list.push_back(std::move(item));
        IO_counter = saturatingAdd(IO_counter, count);
        return;
    }
    IO_counter = saturatingAdd(IO_counter, 1);
}

// Only "Null" means no position; other text that isn't two parts, such as "5", gives a default
// Vec2 instead.
std::optional<Vec2> parsePosition(std::string_view text) {
    if (text == "Null") return std::nullopt;
    return twoNumbers(text).value_or(Vec2{});
}

// Duplicates aren't checked, and findRO later returns the first record of a name.
void LvlData::addROItem(std::string_view n, std::int32_t visible, std::string_view position) {
    RO_list.push_back(RO_Data{std::string(n), visible, parsePosition(position)});
}

void LvlData::updateROItem(std::string_view n, std::int32_t visible, std::string_view position) {
    RO_Data* record = findRO(n);
    if (!record) return;
    record->visible = visible;
    // "Null" or malformed text keeps the old position, though visible has already changed.
    if (std::optional<Vec2> p = twoNumbers(position)) record->position = *p;
}

// Any mode but "NAME" matches on the text, which several records may share. Each match above 0
// loses one: counts 2 and 0 become 1 and 0, and HO_counter drops by 1.
void LvlData::foundHOItem(std::string_view key, std::string_view mode) {
    const bool byName = mode == "NAME";
    for (HO_Item_Data& item : HO_item_list) {
        if ((byName ? item.name : item.text) != key) continue;
        // A count never goes below 0: a negative count would read as "no
        // saved state" and bring a found object back into the scene.
        if (item.count <= 0) continue;
        item.count -= 1;
        HO_counter = saturatingAdd(HO_counter, -1);
    }
}

void LvlData::foundIOItem(std::string_view n, std::string_view /*code*/) {
    for (IO_Item_Data& item : IO_item_list) {
        if (item.name != n || item.count <= 0) continue;  // a second report changes nothing
        // The whole count goes at once, so a count of 3 takes 3 off IO_counter; this has to happen
        // before the count is zeroed.
        IO_counter = saturatingAdd(IO_counter, -std::int64_t{item.count});
        item.count = 0;
    }
}

// The first record of the name decides. An unknown name or a negative count is not finished.
bool LvlData::isIOFinished(std::string_view n) const {
    for (const IO_Item_Data& item : IO_item_list) {
        if (item.name == n) return item.count == 0;
    }
    return false;
}

// Any kind other than "HO" means the IO list. Only the records' counts rise; the running totals
// stay as they are.
void LvlData::UpdateList(std::string_view n, std::string_view kind) {
    if (kind == "HO") {
        for (HO_Item_Data& item : HO_item_list)
            if (item.name == n) item.count = saturatingAdd(item.count, 1);
    } else {
        for (IO_Item_Data& item : IO_item_list)
            if (item.name == n) item.count = saturatingAdd(item.count, 1);
    }
}

bool LvlData::lvlContains(std::string_view n, std::string_view kind) const {
    if (kind == "HO") {
        return std::any_of(HO_item_list.begin(), HO_item_list.end(), [&](const auto& r) { return r.name == n; });
    }
    return std::any_of(IO_item_list.begin(), IO_item_list.end(), [&](const auto& r) { return r.name == n; });
}

void Player::addMorphing(std::string_view n) { Morph_list.emplace_back(n); }

void Player::removeMorphing(std::string_view n) {
    const auto kept = std::remove(Morph_list.begin(), Morph_list.end(), n);
    // A name that wasn't in Morph_list returns here, so Morph_found gains only names really
    // removed, and each of them once.
    if (kept == Morph_list.end()) return;
    Morph_list.erase(kept, Morph_list.end());
    if (std::find(Morph_found.begin(), Morph_found.end(), n) == Morph_found.end()) Morph_found.emplace_back(n);
}

bool Player::isMorphing(std::string_view n) const {
    return std::find(Morph_list.begin(), Morph_list.end(), n) != Morph_list.end();
}

// An existing record keeps its flags, since a second add of the same name is ignored.
void Player::addSOItem(std::string_view n, std::int32_t locked, std::int32_t finished) {
    if (n.empty() || findSO(n)) return;
    SO_list.push_back(SO_Data{std::string(n), "", locked, finished});
}

// An unknown name gives 0 here, whereas PlayerManager::getSO_Item gives -1.
std::int32_t Player::isLocked(std::string_view n) const {
    const SO_Data* so = findSO(n);
    return so ? so->locked : 0;
}

std::int32_t Player::isFinished(std::string_view n) const {
    const SO_Data* so = findSO(n);
    return so ? so->finished : 0;
}

// The finished flag comes before locked here, the reverse of addSOItem; swapped arguments would
// still compile.
void Player::SetFinished(std::string_view n, std::int32_t finished, std::int32_t locked) {
    for (SO_Data& so : SO_list) {
        if (so.name != n) continue;
        so.finished = finished;
        so.locked = locked;
    }
}

// Morph_list, Morph_found and the name survive this call.
void Player::ClearAll() {
    Levels.clear();
    Inventory.clear();
    SO_list.clear();
}

LvlData* Player::findLevel(std::string_view n) { return findByName(Levels, n); }
const LvlData* Player::findLevel(std::string_view n) const { return findByName(Levels, n); }
SO_Data* Player::findSO(std::string_view n) { return findByName(SO_list, n); }
const SO_Data* Player::findSO(std::string_view n) const { return findByName(SO_list, n); }

}  // namespace qm
