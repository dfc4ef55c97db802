// Things that sway: a hanging object on an ellipse (HangingClass; a click
// swings it harder for a while), a gun that sways while shown (Gun_Class) and
// the pond plants that rock to alternating sides (H17_Class).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/scene_behaviour.h"
#include "math/math.h"

namespace qm {

class HangingClass : public SceneBehaviour {
public:
    using SceneBehaviour::SceneBehaviour;
    int OnLevelLoaded() override;
    int Update() override;
    int OnLevelEnded() override;

    float ox = 0, oy = 0, cnt = 0;
    std::int64_t t1 = 0, t2 = 0;
    float st1 = 0, st2 = 0;  // current and resting swing width
    std::int32_t stat = 0;   // 1 while swinging harder after a click
};

// Where the gun's smoke and its hit appear (the gun fires when clicked).
struct GunState {
    Vec2 smoke, hit;
    bool shown = false;
};

class Gun_Class : public SceneBehaviour {
public:
    using SceneBehaviour::SceneBehaviour;
    int OnLevelLoaded() override;
    int Update() override;

    float posX = 0, posY = 0, x = 0, y = 0;
    std::int32_t cnt = 0;

private:
    // A click on the gun: the shot, its smoke and its hit.
    void fire();
    std::int64_t t_ = 0;
    std::int64_t lastShot_ = 0;
};

// The places the pond's fish can hide under (the plants register themselves).
struct PondHidingPlaces {
    std::vector<std::pair<std::string, Vec2>> places;
    void add(const std::string& name, Vec2 at);
};

class H17_Class : public SceneBehaviour {
public:
    using SceneBehaviour::SceneBehaviour;
    int OnLevelLoaded() override;
    int Update() override;

    std::int32_t dir = 1;
    float maxAng = 0, ang = 0;

private:
    std::int64_t t_ = 0;
};

}  // namespace qm
