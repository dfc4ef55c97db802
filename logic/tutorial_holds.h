// The game's tutorial holds: while a step is on screen, which level loads it
// lets through and where it takes the clicks. The scheduler reads them
// (events/tutorial_gate.h); the table is in rules/tutorial_holds.cpp.
#pragma once

#include "events/tutorial_gate.h"

namespace qm {

const TutorialHolds& tutorialHolds();

}  // namespace qm
