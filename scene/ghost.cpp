/*
 * Runs a random timer. Create sets the first time, and Update, when it has passed, sets the next
 * one 60 to 180 s ahead, plays the sound and raises ghostPending. takePending lowers that flag as
 * it reports it, so one appearance is not played twice.
 */
#include "scene/ghost.h"

#include "platform/clock.h"
#include "platform/random.h"

namespace qm {

void GhostKeeper::Create() {
    if (ghost) return;
    ghost = std::make_unique<Ghost>();
    ghost->t1 = clock_.millis() + random_.range(8000, 15000);
}

void GhostKeeper::Update() {
    if (ghostEnd) {
        ghost.reset();
        ghostEnd = 0;
        return;
    }
    if (!ghost) return;
    const std::int64_t now = clock_.millis();
    if (now <= ghost->t1) return;
    ghost->t1 = now + random_.range(60000, 180000);
    if (play_) play_("Ghost", 1.0f);
    ghostPending = 1;
}

bool GhostKeeper::takePending() {
    if (!ghostPending) return false;
    ghostPending = 0;
    return true;
}

}  // namespace qm
