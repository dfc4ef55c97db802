// Stand-ins for the notes line and the diary until those subsystems are
// built: each call is reported on the
// debug output (so scripted runs can see what the rules asked for) and
// otherwise does nothing.
#pragma once

#include <memory>
#include <string>

#include "base/log.h"
#include "ports/effects_api.h"
#include "ports/diary_api.h"
#include "ports/notes_api.h"
#include "logic/object_commands.h"
#include "scene/sprite.h"

namespace qm {

class LoggedNotes final : public NotesApi {
public:
    explicit LoggedNotes(Log& log) : log_(log) {}
    void showText(const std::string& key) override { log_.debug("showText " + key); }
    void showText2(const std::string& text) override { log_.debug("showText2 " + text); }
    void restartTimer() override {}

private:
    Log& log_;
};

class LoggedDiary final : public DiaryApi {
public:
    explicit LoggedDiary(Log& log) : log_(log) {}
    void Unlock(const std::string& page, int index) override {
        log_.debug("diary Unlock " + page + " " + std::to_string(index));
    }
    void Open() override { log_.debug("diary Open"); }
    void Close() override { log_.debug("diary Close"); }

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
