// The game's own rules of taking objects (its content, in
// logic/rules/pickup_rules.cpp): what an item clicked in a scene and an item
// arriving in the bar do besides their flight, and how every hidden-object
// scene ends.
#pragma once

#include <span>

namespace qm {

enum class PickupMoment {
    Clicked,  // the item starts its flight to the bar
    Arrived,  // a new item reaches the bar
};

// One row: which objects it is for (an empty field matches any) and what it
// does (an empty field does nothing), in the order of the fields.
struct PickupRule {
    PickupMoment when = PickupMoment::Clicked;
    const char* scene = "";   // the scene on screen, exactly
    const char* object = "";  // the object's name
    const char* code = "";    // the object's item code
    bool whileTutorialShows = false;
    const char* closeTutorial = "";  // the tutorial step closed
    const char* variable = "";       // stored with `value`
    int value = 0;
    const char* codeEventTo = "";  // a code event posted at once to this code
    const char* codeEvent = "";
    const char* diaryPage = "";  // unlocked
    // On arrival, the bar's entry ("" the object's own name) and its count.
    const char* barName = "";
    int barCount = 1;
};

std::span<const PickupRule> pickupRules();

// What follows the last find of every hidden-object scene: the message box
// shown and hidden again, and the way back (to the scene's back scene, or to
// the home scene when it has none).
struct HiddenSceneEnding {
    const char* messageBox;
    int messageMs;
    const char* homeScene;
    int backMs;
};

const HiddenSceneEnding& hiddenSceneEnding();

}  // namespace qm
