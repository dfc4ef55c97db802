/*
 * Tests names byte by byte against ASCII ranges, whatever the locale: "Player" passes while
 * "PLAYER" and "Player2" fail.
 */
#include "save/profile_names.h"

namespace qm {

bool isValidProfileName(std::string_view name) {
    if (name.empty() || name.size() > static_cast<std::size_t>(kMaxProfileNameLength)) return false;
    if (name[0] < 'A' || name[0] > 'Z') return false;
    for (std::size_t i = 1; i < name.size(); ++i) {
        if (name[i] < 'a' || name[i] > 'z') return false;
    }
    return name != "Default";
}

}  // namespace qm
