// The scheduler's question to the tutorials: a tutorial step on screen holds
// back the events that would leave it. The tutorials implement it (see
// ports/tutorials_api.h); the scheduler works without one.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qm {

// What the tutorials tell the scheduler (they may be absent: no gate then).
class TutorialGate {
public:
    virtual ~TutorialGate() = default;
    virtual int tutorialState() const = 0;
    // The name of the step on screen, nullopt when none is showing.
    virtual std::optional<std::string> stepShowing() const = 0;
    // Closes the "Item" step (the player clicked the fire-wood).
    virtual void closeItemStep() = 0;
};

// What a tutorial step on screen holds back, as data (the game's table is in
// logic/rules/). Empty: the tutorial holds nothing.
struct TutorialHold {
    std::string_view step;
    std::string_view onlyTarget;  // the one scene a load may go to; empty: no load at all
    std::string_view logLabel;
};
struct TutorialHolds {
    std::span<const TutorialHold> steps;           // steps not listed hold no load back
    std::string_view scene;                        // a step on screen there takes the clicks...
    std::string_view clickStep;                    // ...except this one, which lets them through
    std::string_view clickStepObject;              // and is closed by a click on this object
    std::span<const std::string_view> freeScenes;  // never held (the menus)
};

}  // namespace qm
