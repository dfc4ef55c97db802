// The tutorials as game logic uses them. The same object answers the
// scheduler's tutorial gate. "Null" is the name of "no step".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "events/tutorial_gate.h"

namespace qm {

class TutorialsApi : public TutorialGate {
public:
    // Creates the tutorial run; its state becomes 1.
    virtual void Start() = 0;
    // Shows a step by name.
    virtual void Load(const std::string& step) = 0;
    // Fades a step out ("Null": whatever is showing).
    virtual void Unload(const std::string& step) = 0;
    // No step any more (the current one is dropped without a fade).
    virtual void clearStep() = 0;
    virtual void setTutorialState(int state) = 0;
};

// Keeps the state and the calls; a step "shows" from Load until Unload or
// clearStep.
class RecordingTutorials final : public TutorialsApi {
public:
    int tutorialState() const override { return state; }
    std::optional<std::string> stepShowing() const override {
        if (step.empty() || step == "Null") return std::nullopt;
        return step;
    }
    void closeItemStep() override { Unload("Item"); }
    void Start() override {
        ++starts;
        state = 1;
    }
    void Load(const std::string& name) override {
        loads.push_back(name);
        step = name;
    }
    void Unload(const std::string& name) override {
        unloads.push_back(name);
        if (name == "Null" || name == step) step = "Null";
    }
    void clearStep() override { step = "Null"; }
    void setTutorialState(int s) override { state = s; }

    int state = 0;
    std::string step = "Null";
    std::vector<std::string> loads, unloads;
    int starts = 0;
};

}  // namespace qm
