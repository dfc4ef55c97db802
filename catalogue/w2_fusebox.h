// W2, the fuse box: five lion buttons pressed in a fixed order open it (a
// wrong lion lets all five spring back), three colour buttons light up, and
// the lever, once the lions are right, switches the power on ("W2_Done").
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "catalogue/scene_behaviour.h"

namespace qm {

// Shared by the lions of one fuse box.
struct W2State {
    int position = 0;  // lions pressed right so far
};

class W2_Class : public SceneBehaviour {
public:
    using SceneBehaviour::SceneBehaviour;
    int OnLevelLoaded() override;
    int Update() override;
    int onEvent(const std::string& text) override;
    // The next lion in the order, then the lever.
    HintAnswer hint() override;

    std::int16_t moving = 0, pressed = 0, ev = 0, btnOn = 0, pulled = 0;
    std::int32_t send1 = 0;
    std::int64_t t1 = 0, t3 = 0;
    std::array<std::string, 5> sequence;
    std::int32_t unlocked = 0;

private:
    enum class Role { Other, Lion, Colour, Lever };
    Role role_ = Role::Other;
    void pressLion();
    void pullLever();
    void stepLever();
};

}  // namespace qm
