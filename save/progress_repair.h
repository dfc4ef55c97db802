// Mends progress read from a save against what the level files hold, so that
// a damaged save can never leave a scene that cannot be finished: a count
// below 0 or above the level's own, a record the save lost, a hidden object
// the level does not have. Each mend is logged.
#pragma once

#include "save/progress.h"

#include <string_view>

namespace qm {

class Log;

// `levels` is the progress a new game starts from (the level files read);
// only the levels it holds are checked. `who` names the save in the log.
// Returns the number of records mended.
int repairProgress(Player& saved, const Player& levels, Log& log, std::string_view who);

}  // namespace qm
