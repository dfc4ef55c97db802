#include "save/name_entry.h"

#include "base/log.h"
#include "platform/input.h"
#include "save/player_manager.h"

#include <cctype>

namespace qm {

void TypeProfileName(PlayerManager& pm, InputState& input) {
    ProfileState& p = pm.profiles;
    FrameState& frame = pm.frame();

    // Every letter hit is read, so none is left over for a later frame.
    char letter = 0;
    for (int k = static_cast<int>(Key::A); k <= static_cast<int>(Key::Z); ++k) {
        if (input.keyHit(static_cast<Key>(k)) > 0) letter = static_cast<char>('a' + (k - static_cast<int>(Key::A)));
    }
    if (letter && p.typedName.size() < static_cast<std::size_t>(kMaxProfileNameLength)) p.typedName += letter;
    if (frame.backspaceHit && !p.typedName.empty()) p.typedName.pop_back();
    // Capitalised before Enter is looked at, so a one-letter name typed and
    // committed in the same frame is a valid name too.
    if (p.typedName.size() == 1) p.typedName[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(p.typedName[0])));
    if (p.profileHover >= 0 && p.profileHover < pm.max_players) p.profileNames[p.profileHover] = p.typedName;

    if (input.keyHit(Key::Return) > 0) {
        if (pm.hasPlayer(p.typedName)) return;  // another profile has this name
        if (!p.typedName.empty() && !isValidProfileName(p.typedName)) {
            pm.log().line("TypeProfileName: refused profile name " + p.typedName);
            return;
        }
        SelectProfile(pm);
        pm.hooks().postEvent(LOAD_WINDOW_EVENT, "LOAD:meni");
        // Committing cleared the typed name; curPlayer keeps the profile
        // just chosen, so the profiles file marks it active.
        return;
    }
    p.curPlayer = p.typedName;
}

} // namespace qm
