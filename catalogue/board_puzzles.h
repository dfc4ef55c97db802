// Board puzzles: the constellation (P5), the memory pairs (P9), the levers
// (P6) and the drag-and-drop machine (P1).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/scene_behaviour.h"

namespace qm {

struct P5Star {
    float x, y;
};
struct P5State {
    int next = 1;               // index of the next star to click (star 1, index 0, is lit)
    std::vector<P5Star> stars;  // in the order they are linked, read when the sky loads
};

class P5_Class : public SceneBehaviour {
public:
    using SceneBehaviour::SceneBehaviour;
    static void Skip(BehaviourContext& ctx);
    // The star within reach of the point, or -1.
    static int StarAt(const P5State& s, float x, float y);
    int OnLevelLoaded() override;
    int Update() override;
    int LateUpdate() override;

    std::int64_t timer = 0;
};

struct P9State {
    std::array<int, 24> cards{};  // pair number (0..11) per board place
    std::array<bool, 24> found{};
    int first = -1, second = -1;  // the cards turned up
    std::int64_t turnBackAt = 0;
    float needle = -120;
    bool dealt = false;
    // The deals of the game's table, read when the board loads, dealt in
    // turn (none: each deal is shuffled by the chance source).
    std::vector<std::vector<int>> deals;
    std::size_t nextDeal = 0;
};

class P9_Class : public SceneBehaviour {
public:
    using SceneBehaviour::SceneBehaviour;
    static void Skip(BehaviourContext& ctx);
    // Board place (0..23) at the point, or -1. Places skip the grid's centre.
    static int PlaceAt(float x, float y);
    // The centre of board place 0..23.
    static Vec2 PlaceCentre(int place);
    static void Deal(BehaviourContext& ctx);
    int OnLevelLoaded() override;
    int Update() override;
    int LateUpdate() override;
    // The next card to turn: the partner of the one turned up, else a card
    // of a pair still to find; nothing while two cards are shown.
    HintAnswer hint() override;

private:
    ImageRef cardsImage_;
};

struct P6State {
    std::int64_t nextFlash = 0;
    std::vector<int> start;  // the levers' start positions, read when the board loads
};

class P6_Class : public SceneBehaviour {
public:
    using SceneBehaviour::SceneBehaviour;
    static void Skip(BehaviourContext& ctx);
    // Once the levers are set the board rests: every lever up and the
    // flash dark (the scene pass shows frame 0 of each sprite of this class).
    static bool ShowsFirstFrame(BehaviourContext& ctx);
    int OnLevelLoaded() override;
    int Update() override;

    std::int16_t frame = 0;  // the lever's position 0..2

private:
    bool flash_ = false;
};

struct P1State {
    int placed = 0;
    std::vector<int> sockets;  // x y per piece class, read when the machine loads
    std::int32_t socketsRead = -1;
};

class P1_Class : public SceneBehaviour {
public:
    using SceneBehaviour::SceneBehaviour;
    static void Skip(BehaviourContext& ctx);
    int OnLevelLoaded() override;
    int Update() override;

    std::int32_t drag = 0, dragable = 0;
    float targX = 0, targY = 0, startX = 0, startY = 0;
    std::int32_t moving = 0;
    std::string class_;
    float ySpeed = 0, xSpeed = 0;
    std::int64_t t1 = 0;
    float grabX = 0, grabY = 0;  // from the pointer to the piece's centre while held
};

}  // namespace qm
