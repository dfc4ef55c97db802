// The scheduler's question to the tutorials: a tutorial step on screen holds
// back the events that would leave it. The tutorials implement it (see
// ports/tutorials_api.h); the scheduler works without one.
#pragma once

#include <optional>
#include <string>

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

} // namespace qm
