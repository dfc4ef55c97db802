#include "save/name_entry.h"

#include "base/log.h"
#include "platform/input.h"
#include "save/player_manager.h"

#include <cctype>

namespace qm {

bool ProfileNameEntry::typing() const { return pm_.profiles.nameEntryActive != 0; }

void TypeProfileName(PlayerManager& pm, InputState& input, bool backspaceHit, bool enterHit) {
    ProfileState& p = pm.profiles;
    auto showInSlot = [&] {
        if (p.profileHover >= 0 && p.profileHover < pm.max_players) p.profileNames[p.profileHover] = p.typedName;
    };

    // Every letter hit is read, so none is left over for a later frame.
    char letter = 0;
    for (int k = static_cast<int>(Key::A); k <= static_cast<int>(Key::Z); ++k) {
        if (input.keyHit(static_cast<Key>(k)) > 0) letter = static_cast<char>('a' + (k - static_cast<int>(Key::A)));
    }
    if (letter && p.typedName.size() < static_cast<std::size_t>(kMaxProfileNameLength)) p.typedName += letter;
    if (backspaceHit && !p.typedName.empty()) p.typedName.pop_back();
    showInSlot();  // hasPlayer counts the slot being typed into

    if (enterHit) {
        if (pm.hasPlayer(p.typedName)) return;  // another profile has this name
        if (!p.typedName.empty() && !isValidProfileName(p.typedName)) {
            // A first letter typed together with Enter is still lower case:
            // refused now, capitalised below, and the next Enter commits it.
            pm.log().line("TypeProfileName: refused profile name " + p.typedName);
        } else {
            SelectProfile(pm);
            pm.hooks().postEvent(LOAD_WINDOW_EVENT, "LOAD:meni");
            // Committing cleared the typed name; curPlayer keeps the profile
            // just chosen, so the profiles file marks it active.
            return;
        }
    }
    if (p.typedName.size() == 1) p.typedName[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(p.typedName[0])));
    showInSlot();
    p.curPlayer = p.typedName;
}

} // namespace qm
