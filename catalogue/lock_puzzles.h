// Code locks: the keypad (P8), the four-digit wheel lock (P7), the safe's
// dial (W5), the arrow panel (P10), the letter wheels (P11) and the two
// concentric wheels of the H41 door lock (P11_Class).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/scene_behaviour.h"

namespace qm {

struct P8State {
    int index = 0;              // keys pressed right so far
    std::int64_t redUntil = 0;  // the red lamp burns until then
    std::vector<int> sequence;  // the keys to press, read when the keypad loads
};

class P8_Class : public SceneBehaviour {
public:
    using SceneBehaviour::SceneBehaviour;
    static void Skip(BehaviourContext& ctx);
    // The key within 20 pixels of the point, or -1.
    static int KeyAt(float x, float y);
    int OnLevelLoaded() override;
    int Update() override;
};

struct P7State {
    std::array<int, 4> digits{};             // the wheels' digits ("1" .. "4")
    std::array<int, 4> code = {4, 0, 7, 1};  // the code that opens it, read with the lock
};

class P7_Class : public SceneBehaviour {
public:
    using SceneBehaviour::SceneBehaviour;
    static void Skip(BehaviourContext& ctx);
    int OnLevelLoaded() override;
    int Update() override;

    std::string tp;  // "btn" or "number"

private:
    int wheel_ = -1;  // 0..3 from the name token "1".."4"
    int shown_ = -1;
};

struct W5State {
    int index = 0;          // digits dialled right so far
    std::vector<int> code;  // the combination, read by the handle when the safe loads
};

class W5_Class : public SceneBehaviour {
public:
    using SceneBehaviour::SceneBehaviour;
    int OnLevelLoaded() override;
    int Update() override;
    // The button of the next digit to dial; the handle once the safe is
    // unlocked; nothing from the others.
    HintAnswer hint() override;

    float ang = 0;  // the dial angle of this number button
};

struct P10State {
    int index = 0;
    std::string sequence;         // 'L' and 'R', read by the left arrow when the panel loads
    std::int32_t lastFrame = -1;  // one choice per click, whichever arrow sees it
};

class P10_Arrow : public SceneBehaviour {
public:
    using SceneBehaviour::SceneBehaviour;
    static void Skip(BehaviourContext& ctx);
    // Whether the direction ('L' or 'R') is the sequence's arrow at index.
    static bool isValid(const std::string& sequence, int index, char direction);
    int OnLevelLoaded() override;
    int Update() override;

private:
    char side_ = 0;
};

struct P11LetterState {
    std::array<int, 16> letters{};  // 0 = 'A'
    std::string word;               // the word that opens it, read with the board
};

class P11_Letter : public SceneBehaviour {
public:
    using SceneBehaviour::SceneBehaviour;
    static void Skip(BehaviourContext& ctx);
    static std::string Word(const P11LetterState& s);
    int OnLevelLoaded() override;
    int Update() override;
    int LateUpdate() override;

    ImageRef letterImage;
    std::array<std::int32_t, 16> posX{}, posY{};
};

struct P11WheelsState {
    std::array<float, 2> targets = {120, 270};  // the outer and inner wheels' angles that open
                                                // the door, read by the outer wheel with the lock
};

class P11_Class : public SceneBehaviour {
public:
    using SceneBehaviour::SceneBehaviour;
    static void Unlock(BehaviourContext& ctx);
    int OnLevelLoaded() override;
    int Update() override;
    // A wheel not yet at its angle: a point on its ring.
    HintAnswer hint() override;

    float angStep = 30;
    float ang = 0;

private:
    int ring_ = -1;  // 0 outer wheel, 1 inner wheel
};

}  // namespace qm
