// The tutorial's hold on the player, step by step: while a step is on screen
// a level load must go where the step points, or (no target) no load may
// happen at all. The tutorial runs in H0: a step on screen there takes the
// clicks, except "Item", which the player closes by clicking the fire-wood.
// The menu and its screens never wait for a step.
#include "logic/tutorial_holds.h"

#include <array>

namespace qm {

namespace {

constexpr std::array<TutorialHold, 6> kSteps{{
    {"Sparkles", "H9", "Hidden"},
    {"Magnifier", "W2", "Magnifier"},
    {"Walk", "H5", "Walk"},
    {"Item", "", ""},
    {"Morphing", "", ""},
    {"Diary", "", ""},
}};
constexpr std::array<std::string_view, 2> kFreeScenes{"options", "meni"};

}  // namespace

const TutorialHolds& tutorialHolds() {
    static const TutorialHolds holds{kSteps, "H0", "Item", "H0_fire-wood", kFreeScenes};
    return holds;
}

}  // namespace qm
