// Scene scripts that are not puzzles: the hose reel of H18, the apparition
// of H5a, the falling mirror of H4 and the machine room of H22.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "catalogue/scene_behaviour.h"

namespace qm {

// H18: each click on the reel advances the saved state 1..5 ("H18_State").
struct H18State {
    int bag_state = 0;  // read from the variables on each visit
};

class H18_Class : public SceneBehaviour {
public:
    using SceneBehaviour::SceneBehaviour;
    int OnLevelLoaded() override;
    int Update() override;

    std::int16_t bag_state = 0;
    std::array<float, 5> bag_target{};
    std::int16_t bag_move = 0;
};

// H5a: the apparition runs once; phase and alpha are saved.
struct H5aState {
    int running = 0;
};

class H5a_Class : public SceneBehaviour {
public:
    using SceneBehaviour::SceneBehaviour;
    int OnLevelLoaded() override;
    int Update() override;

    float alpha = 0;
    std::int64_t timer = 0;

private:
    int phase_ = 0;
    std::int64_t holdUntil_ = 0;
};

struct H4State {
    int clicks = 0;
};

class H4_Class : public SceneBehaviour {
public:
    using SceneBehaviour::SceneBehaviour;
    int OnLevelLoaded() override;
    int Update() override;

    float posY = 0;

private:
    bool mirror_ = false;
    bool falling_ = false;
    float fallSpeed_ = 0;
    std::int64_t t_ = 0;
};

// H22, the machine room: a goods lift wound up its shaft by a handle, with
// its gears, the folding gate in front of the shaft, the bell that signals
// the winch, a poster and a few loose parts, each object's role given by
// its "class" key. The lift runs only with the gate shut and after the bell
// has rung the signal; the lift up and its gate open is the room solved.
struct H22State {
    int rings = 0;   // bell rings since the handle was last tried
    int signal = 0;  // rings the winch wants, read when the lift loads (0: not read)
};

class H22_Class : public SceneBehaviour {
public:
    using SceneBehaviour::SceneBehaviour;
    int OnLevelLoaded() override;
    int Update() override;
    int onEvent(const std::string& text) override;
    HintAnswer hint() override;

    float posUp = 0, posDown = 0;
    std::string subClass;
    std::int32_t moved = 0;

private:
    void toggle();
    void wind();
    void checkSolved();
    void arrive(Sprite& o);
    // The room's first part in the given role (null when it has none).
    H22_Class* part(const std::string& role) const;
    std::int64_t t_ = 0;
    bool travelling_ = false;
};

}  // namespace qm
