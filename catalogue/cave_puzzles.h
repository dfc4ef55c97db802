// The cave: seven ropes pulled in order raise a grill (H39_Class with the
// CaveGrill), and a floor of stepping stones crossed along a path chosen on
// each visit (H43_Block stones, H43_Class the path keeper).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/scene_behaviour.h"

namespace qm {

class CaveGrill;

struct H39State {
    int pulled = 0;          // ropes pulled right so far
    std::vector<int> order;  // the ropes 1..7 in the order to pull them (read once)
};

class H39_Class : public SceneBehaviour {
public:
    using SceneBehaviour::SceneBehaviour;
    // Called when the seventh rope is pulled.
    static void Skip(BehaviourContext& ctx);
    static void LetItRock(BehaviourContext& ctx);
    int OnLevelLoaded() override;
    int Update() override;
    int OnLevelEnded() override;
    int onEvent(const std::string& text) override;
    // The rope to pull next (its wooden pull); every other rope says nothing.
    HintAnswer hint() override;

    float ox = 0, oy = 0, cnt = 0;
    std::int64_t t1 = 0, t2 = 0;
    float st1 = 0, st2 = 0;
    std::int32_t stat = 0;
    std::int32_t down = 0;  // 1 while pulled (lowered by 40 pixels)

private:
    int rope_ = -1;  // 1..7 from the name
};

class CaveGrill : public SceneBehaviour {
public:
    using SceneBehaviour::SceneBehaviour;
    void Up();
    void Open();
    void Reset();
    int OnLevelLoaded() override;
    int Update() override;

private:
    float goal_ = 0;
    std::int64_t t_ = 0;
};

class H43_Block;

struct H43State {
    std::vector<std::vector<int>> paths;  // each: eight stone indices, near edge first (read once)
    int path = -1;                        // this visit's path
    int step = 0;                         // stones stepped on right so far
    std::string clicked;                  // the stone clicked this frame (its object name)
    std::int64_t closeFloorAt = 0;
};

class H43_Block : public SceneBehaviour {
public:
    using SceneBehaviour::SceneBehaviour;
    int OnLevelLoaded() override;
    int Update() override;

    std::int32_t row = -1, idx = -1, index = -1;
    float posX = 0, posY = 0;
    std::int32_t state = 0;  // 1 stepped on
    std::int32_t clicked = 0;
};

class H43_Class : public SceneBehaviour {
public:
    using SceneBehaviour::SceneBehaviour;
    static void Skip(BehaviourContext& ctx);
    // The stone index (row * columns + column) of a path's step, from the
    // paths read for this game.
    static int PathStone(BehaviourContext& ctx, int path, int step);
    // The H42 scare opens this floor and starts the path, once: the flag is
    // kept in the variable "H43_Unlocked".
    static bool Started(BehaviourContext& ctx);
    static void Start(BehaviourContext& ctx);
    int OnLevelLoaded() override;
    int Update() override;

    H43_Block* selected = nullptr;
};

}  // namespace qm
