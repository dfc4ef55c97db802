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

class H22_Class : public SceneBehaviour {
public:
    using SceneBehaviour::SceneBehaviour;
    int OnLevelLoaded() override;
    int Update() override;
    int onEvent(const std::string& text) override;

    float posUp = 0, posDown = 0;
    std::string subClass;
    std::int32_t moved = 0;

private:
    void toggle();
    std::int64_t t_ = 0;
    bool travelling_ = false;
};

}  // namespace qm
