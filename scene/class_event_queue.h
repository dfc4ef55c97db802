// The class events (kind 4) waiting in the scheduler's run queue, as the
// behaviour driver takes them: every entry named for the object, in queue
// order, removed from the queue as it is taken.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "behaviours/behaviour_driver.h"

namespace qm {

class EventManager;

class RunQueueClassEvents final : public ClassEventQueue {
public:
    explicit RunQueueClassEvents(EventManager& events) : events_(events) {}
    std::vector<std::string> takeClassEvents(std::string_view objectName) override;

private:
    EventManager& events_;
};

}  // namespace qm
