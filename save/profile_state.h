// The profiles screen's state: the three slots, the chosen one, the name
// being typed and whether it is. One instance, held by the PlayerManager; the
// list box of the profiles screen shows and edits the same instance, and the
// input poll asks it (through ProfileNameEntry) where typed keys go.
#pragma once

#include <array>
#include <string>

namespace qm {

struct ProfileState {
    std::array<std::string, 3> profileNames;  // "" = empty slot
    int profileHover = 0;                     // slot under the mouse, typed into or chosen
    int profileSelectedSaved = 0;             // slot of the active profile
    std::string curPlayer;                    // the active profile; follows typed text
    std::string typedName;
    int nameEntryActive = 0;  // 1 while a name is typed: the keys go to the name entry
    int renamePending = 0;    // 1 while "Player" is being renamed
    int deleteConfirmOpen = 0;
    int applyFullScreen = 1;  // apply the next loaded profile's FullScreen
};

}  // namespace qm
