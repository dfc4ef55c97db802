// The footstep sound of a change of scene, chosen from the scene left (first
// matching row; an empty "to" list matches any scene to come).
#include "logic/level_hooks.h"

#include <algorithm>

namespace qm {

// Rows for one departed scene run from narrow to broad, and that order has to stay. Leaving H0 for
// H5 stops at the first row, FS_steps1; for H9 at the second, FS_wood; for anything else at the
// third, FS_wway. Were the third row moved up, the two above it could no longer match. The last
// row has both lists empty, so it catches every pair left over.
const std::vector<FootstepRow>& footstepTable() {
    static const std::vector<FootstepRow> table = {
        {{"H0"}, {"H5", "W1", "H18"}, "FS_steps1"},
        {{"H0"}, {"H9"}, "FS_wood"},
        {{"H0"}, {}, "FS_wway"},
        {{"W1", "W2"}, {}, "FS_steps1"},
        {{"H4", "H16"}, {}, "FS_soft"},
        {{"H5", "H5a"}, {"H16"}, "FS_steps2"},
        {{"H5", "H5a"}, {}, "FS_wood"},
        {{"H37", "H38"}, {"H41", "H39"}, "FS_wood"},
        {{"H37", "H38"}, {}, "FS_stone"},
        {{"meni", "H18", "H14", "H13", "H15", "H10", "H11", "H12", "H3", "H35", "H36", "H40", "H40w", "H40w2", "H32",
          "H32w"},
         {},
         "FS_wway"},
        {{"H39"}, {"H38"}, "FS_wood"},
        {{"H39"}, {}, "FS_wway"},
        {{"H31", "H31w", "H31w2", "H30", "H30w"}, {}, "FS_wway"},
        {{"H42"}, {}, "FS_steps1"},
        {{"H43"}, {"H42"}, "FS_steps1"},
        {{"H43"}, {}, "FS_stone"},
        {{"H6", "H7", "H8", "H38w", "H41w", "H41w2", "H41w3"}, {}, "FS_stone"},
        {{"H41"}, {"H37"}, "FS_wood"},
        {{"H41"}, {}, "FS_stone"},
        {{}, {}, "FS_wood"},
    };
    return table;
}

// Both names pass through sceneKey before the comparison, so the table must spell scenes as that
// function returns them.
std::string FootstepSound(const std::string& fromName, const std::string& toName) {
    const std::string from = sceneKey(fromName), to = sceneKey(toName);
    // The empty list counts as a match on either side, for the scene left as well as the scene to
    // come.
    auto has = [](const std::vector<std::string_view>& list, const std::string& name) {
        return list.empty() || std::find(list.begin(), list.end(), name) != list.end();
    };
    for (const FootstepRow& row : footstepTable()) {
        if (has(row.from, from) && has(row.to, to)) return std::string(row.sound);
    }
    // Reached only if the table loses its closing catch-all row; the result is then an empty name.
    return {};
}

}  // namespace qm
