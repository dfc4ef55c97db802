// The profiles screen's flow: choosing a slot and loading its profile, or
// finishing the rename of the first "Player".
#include "save/player_manager.h"

#include "base/log.h"

#include <algorithm>

namespace qm {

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
        // An empty or out-of-range slot can't be loaded, so the hover and the list box go back to
        // the active slot.
        p.profileHover = p.profileSelectedSaved;
        hooks.setListSelection(p.profileSelectedSaved);
        return;
    }
    // Slot 0 counts as unchanged only while curPlayer is "Player"; slots 1 and 2 need just the
    // same index.
    const bool unchanged = p.profileHover == p.profileSelectedSaved && (p.profileHover != 0 || p.curPlayer == "Player");
    if (unchanged) return;
    p.profileSelectedSaved = p.profileHover;
    // Must be set before the load: applyLoadedOptions takes the saved FullScreen only while this
    // is nonzero, then clears it.
    p.applyFullScreen = 1;
    p.curPlayer = p.profileNames[p.profileHover];
    ApplyProfile(pm);
}

void ApplyProfile(PlayerManager& pm) {
    ProfileState& p = pm.profiles;
    if (p.renamePending && pm.curent) {
        // A refused name returns with renamePending still set, so the rename stays open for
        // another try.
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
    // The slot's name replaces whatever text curPlayer was following.
    p.curPlayer = p.profileNames[p.profileHover];
    if (p.curPlayer.empty()) return;
    if (!isValidProfileName(p.curPlayer)) {
        pm.log().line("ApplyProfile: refused profile name");
        return;
    }
    // LoadGameData fills the existing curent and gives up on the data when it is null, so it comes
    // after the reset and newPlayer.
    pm.reset().ResetGameState();
    pm.newPlayer(p.curPlayer, "MAN");
    pm.LoadGameData(p.curPlayer);
    p.nameEntryActive = 0;
    p.typedName.clear();
}

}  // namespace qm
