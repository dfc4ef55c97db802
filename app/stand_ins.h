// Stand-in for the hint sparkle until it is built: each call is reported on
// the debug output (so scripted runs can see what the rules asked for) and
// otherwise does nothing.
#pragma once

#include <memory>
#include <string>

#include "base/log.h"
#include "ports/effects_api.h"
#include "logic/hints_api.h"
#include "logic/object_commands.h"
#include "scene/sprite.h"

namespace qm {

class LoggedHints final : public HintsApi {
public:
    explicit LoggedHints(Log& log) : log_(log) {}
    void ShowHintAtObject(const std::string& name, float, float) override { log_.debug("hint " + name); }
    void destroyHintSparkle() override {}

private:
    Log& log_;
};

// The pick-up step's last stage until the pick-up is built: an item that is
// done (state 4) stops flying, so level loads held for it go on.
inline void FinishPickupStandIn(PickupState& pickup, Sprite& sprite, Log& log) {
    if (sprite.state != 4) return;
    auto& flying = pickup.flyingItems;
    for (auto it = flying.begin(); it != flying.end(); ++it) {
        if (it->get() != &sprite) continue;
        log.debug("pickup done " + sprite.name);
        flying.erase(it);
        return;
    }
}

} // namespace qm
