/*
 * Compares a profile's saved records with the level files' records and corrects the saved side in
 * place, leaving the level side untouched. Each correction goes through a Mender, which logs a
 * line and counts it, and the count becomes the return value. Matching is by name throughout.
 * repairProgress handles levels and scene objects, while mendMorphs separately sorts the morphing
 * objects into still to find and found.
 */
#include "save/progress_repair.h"

#include "base/log.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace qm {

namespace {

// Logging and counting happen in the same call, so the number returned to the caller matches the
// number of lines logged.
struct Mender {
    Log& log;
    std::string who;
    int mended = 0;

    void report(const std::string& what) {
        log.line(who + ": " + what);
        ++mended;
    }
};

std::string inQuotes(std::string_view name) { return "\"" + std::string(name) + "\""; }

// A count out of 0..own is a damaged record; a lost record comes back with
// the level's count, or found (0) in a level the player has finished.
template <class Record>
bool mendCounts(Mender& m, const std::string& where, const char* kind, std::vector<Record>& saved,
                const std::vector<Record>& own, bool finished) {
    // Tells mendLevel that counts moved, so that it recomputes the level's counters.
    bool changed = false;
    for (const Record& r : own) {
        auto it = std::find_if(saved.begin(), saved.end(), [&](const Record& s) { return s.name == r.name; });
        if (it == saved.end()) {
            Record back = r;
            if (finished) back.count = 0;
            m.report(where + ": the " + kind + " " + inQuotes(r.name) + " was missing; " + std::to_string(back.count) +
                     " to find is used");
            saved.push_back(std::move(back));
            // With 3 in the level, a saved 5 or -1 becomes 3, while 0 to 3 stay as they are; 0 is
            // valid and means all found.
            changed = true;
        } else if (it->count < 0 || it->count > r.count) {
            m.report(where + ": the " + kind + " " + inQuotes(r.name) + " has count " + std::to_string(it->count) +
                     " where the level holds " + std::to_string(r.count) + "; " + std::to_string(r.count) + " is used");
            it->count = r.count;
            changed = true;
        }
    }
    return changed;
}

// Sums in 64 bits and caps at INT32_MAX so that large counts cannot overflow. Negatives add
// nothing: counts 2, 0 and -1 give 2. One can still arrive here, since a saved pick-up item the
// level lacks is not range-checked by mendCounts.
template <class Record>
std::int32_t total(const std::vector<Record>& records) {
    std::int64_t sum = 0;
    for (const Record& r : records) sum += std::max(0, r.count);
    return static_cast<std::int32_t>(std::min<std::int64_t>(sum, INT32_MAX));
}

void mendLevel(Mender& m, LvlData& saved, const LvlData& own) {
    const std::string where = "level " + saved.name;
    const bool finished = saved.completed != 0;
    bool changed = mendCounts(m, where, "hidden object", saved.HO_item_list, own.HO_item_list, finished);
    // A hidden object the level does not have can never be found.
    const auto foreign =
        std::remove_if(saved.HO_item_list.begin(), saved.HO_item_list.end(), [&](const HO_Item_Data& s) {
            return !std::any_of(own.HO_item_list.begin(), own.HO_item_list.end(),
                                [&](const HO_Item_Data& r) { return r.name == s.name; });
        });
    for (auto it = foreign; it != saved.HO_item_list.end(); ++it)
        m.report(where + ": the hidden object " + inQuotes(it->name) + " is not in the level; it is dropped");
    changed |= foreign != saved.HO_item_list.end();
    saved.HO_item_list.erase(foreign, saved.HO_item_list.end());
    // The |= always runs the call; a short-circuiting || would skip the pick-up items once a
    // hidden object had changed.
    changed |= mendCounts(m, where, "pick-up item", saved.IO_item_list, own.IO_item_list, finished);
    // Restoring a remembered object leaves changed alone, because neither counter depends on
    // RO_list.
    for (const RO_Data& r : own.RO_list) {
        if (saved.findRO(r.name)) continue;
        m.report(where + ": the remembered object " + inQuotes(r.name) + " was missing; the level's state is used");
        saved.RO_list.push_back(r);
    }
    // Untouched counts keep the counters they were loaded with.
    if (!changed) return;
    saved.HO_counter = total(saved.HO_item_list);
    saved.IO_counter = total(saved.IO_item_list);
}

}  // namespace

int repairProgress(Player& saved, const Player& levels, Log& log, std::string_view who) {
    Mender m{log, std::string(who)};
    for (const LvlData& own : levels.Levels) {
        if (LvlData* level = saved.findLevel(own.name)) {
            mendLevel(m, *level, own);
        } else {
            // The whole level is copied with its counters and counts as one mend, however many
            // records it holds.
            m.report("level " + own.name + " was missing; it starts as new");
            saved.AddLevel(own);
        }
    }
    for (const SO_Data& so : levels.SO_list) {
        // A scene object the save has keeps its own locked and finished values.
        if (saved.findSO(so.name)) continue;
        m.report("the scene object " + inQuotes(so.name) + " was missing; the level's state is used");
        saved.SO_list.push_back(so);
    }
    return m.mended;
}

int mendMorphs(Player& saved, const std::vector<std::string>& levelMorphs, const std::vector<std::string>& knownBefore,
               Log& log, std::string_view who) {
    auto has = [](const std::vector<std::string>& list, const std::string& name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    Mender m{log, std::string(who)};
    // A damaged file may list a name as both: still to be found wins.
    std::erase_if(saved.Morph_found, [&](const std::string& name) { return saved.isMorphing(name); });
    const std::vector<std::string>& known = saved.foundRecorded ? saved.Morph_found : knownBefore;
    // Without a found list, if the save still seeks A, knownBefore holds A and B, and the levels
    // hold A, B and C, then A stays, B is recorded as found, and C is added and reported, giving
    // 1.
    for (const std::string& name : levelMorphs) {
        if (saved.isMorphing(name)) continue;
        if (has(known, name)) {
            // When known refers to Morph_found itself, the name is already there, so the list is
            // not grown through its own alias.
            if (!has(saved.Morph_found, name)) saved.Morph_found.push_back(name);
            continue;
        }
        m.report("the morphing object " + inQuotes(name) + " is new to this save; it is still to be found");
        saved.addMorphing(name);
    }
    // A later call then judges by Morph_found and no longer by knownBefore.
    saved.foundRecorded = true;
    return m.mended;
}

}  // namespace qm
