#include "save/name_entry.h"

#include "base/log.h"
#include "platform/input.h"
#include "save/player_manager.h"

#include <cctype>

namespace qm {

std::string takenNameNote(const std::string& name) { return "There is already a player named " + name + "."; }

bool ProfileNameEntry::typing() const { return pm_.profiles.nameEntryActive != 0; }

void TypeProfileName(PlayerManager& pm, InputState& input, bool backspaceHit, bool enterHit) {
    ProfileState& p = pm.profiles;
    auto showInSlot = [&] {
        if (p.profileHover >= 0 && p.profileHover < pm.max_players) p.profileNames[p.profileHover] = p.typedName;
    };

    // The typed text, as the platform's character input gives it: what a
    // keyboard layout makes of the keys, and nothing for keys held with Ctrl
    // (Ctrl+A, Ctrl+V) or for Backspace. Of it, the letters A to Z are kept
    // (in lower case), up to the name's length; the rest is read and dropped,
    // so none is left over for a later frame.
    for (char32_t c = input.nextChar(); c != 0; c = input.nextChar()) {
        const bool letter = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
        if (!letter || p.typedName.size() >= static_cast<std::size_t>(kMaxProfileNameLength)) continue;
        // Letters typed in one frame read as if each had a frame of its own:
        // a name's first letter is a capital once another follows it.
        if (p.typedName.size() == 1)
            p.typedName[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(p.typedName[0])));
        p.typedName += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (backspaceHit && !p.typedName.empty()) p.typedName.pop_back();
    showInSlot();  // hasPlayer counts the slot being typed into

    if (enterHit) {
        if (p.typedName.empty()) {
            pm.hooks().refuseName(kNoNameNote);
            return;
        }
        if (pm.hasPlayer(p.typedName)) {
            pm.hooks().refuseName(takenNameNote(p.typedName));
            return;
        }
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
    if (p.typedName.size() == 1)
        p.typedName[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(p.typedName[0])));
    showInSlot();
    p.curPlayer = p.typedName;
}

}  // namespace qm
