// Mends progress read from a save against what the level files hold, so that
// a damaged save can never leave a scene that cannot be finished: a count
// below 0 or above the level's own, a record the save lost, a hidden object
// the level does not have. Each mend is logged.
#pragma once

#include "save/progress.h"

#include <string>
#include <string_view>
#include <vector>

namespace qm {

class Log;

// `levels` is the progress a new game starts from (the level files read);
// only the levels it holds are checked. `who` names the save in the log.
// Returns the number of records mended.
int repairProgress(Player& saved, const Player& levels, Log& log, std::string_view who);

// Morphing objects the save has never heard of are still to be found: those
// of the levels in neither of its lists. A save without its found list (an
// older version's) knew the objects of `knownBefore`, the default data the
// profile folder was set up with; the rest of them it has found. Afterwards
// the save's found list is complete. Returns the number of names added.
int mendMorphs(Player& saved, const std::vector<std::string>& levelMorphs, const std::vector<std::string>& knownBefore,
               Log& log, std::string_view who);

}  // namespace qm
