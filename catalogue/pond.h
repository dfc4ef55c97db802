// H17, the pond: fish swim about on their own and must be caught in a fixed
// order of colours (six red, three gold, two blue, four white). A wrong fish
// scatters the catch and the count starts again. `Fish` steers one fish and
// judges its clicks, `PondGui` draws the tally; the plants (H17_Class) rock
// and lend the fish hiding places.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/scene_behaviour.h"
#include "math/math.h"

namespace qm {

class AttachedEffect;

struct PondState {
    int catchIndex = 0;     // right catches so far, the index of the colour wanted next
    int catchLock = 0;      // a caught fish is still playing its catch
    bool finished = false;  // the pond is solved (or skipped): the tally shows it full
    // Clicks on fish not judged yet, oldest first: one per frame, naming the
    // topmost fish under the pointer (its owner's uID). A click over a clump
    // catches one fish, not every fish it touches.
    struct WaitingClick {
        int frame;
        std::int32_t fishId;
    };
    std::vector<WaitingClick> waiting;
};

namespace pond {
constexpr int kCatches = 15;
// The colour wanted for each catch.
const std::array<std::string, kCatches>& CatchOrder();
}  // namespace pond

class Fish : public SceneBehaviour {
public:
    using SceneBehaviour::SceneBehaviour;
    // Completion (also the skip button's).
    static void Skip(BehaviourContext& ctx);

    int OnLevelLoaded() override;
    int Update() override;

    std::string state = "mouse";  // the current goal
    float swimSpeed = 20;         // scalar speed (the owner's speed is the vector)
    float new_speed = -1;         // floor set by turns and spurts; -1 none
    float straightFriction = 0.25f;
    Vec2 target;  // reference point of the edge rule
    std::int32_t stop = 0;
    std::int64_t interval = 0, timer = 0, timer2 = 0, timer3 = 0, state_timer = 0;
    float max_speed = 0;
    std::int32_t hide = 0;  // the catch animation runs
    std::int32_t sizeDir = 1;
    std::shared_ptr<AttachedEffect> morphEff;

    // The water the fish keeps to (from the "water" field: cx,cy,rx,ry);
    // without one the whole canvas.
    struct Water {
        float cx, cy, rx, ry;
    };
    std::optional<Water> water;

private:
    int clickCheck();
    // The right catch or the scatter, for a click this fish took.
    int judgeCatch();
    Vec2 decideWhatToDo();
    Vec2 UpdateSpeed();
    void speedUp();
    void moveLeft();
    void moveForward(float distance);
    void moveRight();
    void turn(float degrees, float rate, const char* sequence);
    void keepToWater();
    Vec2 lastGoal_;
};

class PondGui : public SceneBehaviour {
public:
    using SceneBehaviour::SceneBehaviour;
    // The count starts again (every entry into the pond).
    static void Reset(BehaviourContext& ctx);

    int OnLevelLoaded() override;
    int LateUpdate() override;
    // The hint: the topmost fish of the colour the tally asks for next,
    // among those in the water (the hint follows it as it swims).
    HintAnswer hint() override;

    std::array<int, 4> arr{-1, -1, -1, -1};
    void reportMissingFish();
    ImageRef _sucess, _frRed, _frGold, _frBlue, _frWhite, _red, _gold, _blue, _white;
};

}  // namespace qm
