/*
 * Passes each request on to the EventManager, with the name as a std::string.
 */
#include "scene/class_event_queue.h"

#include "events/event_manager.h"

namespace qm {

std::vector<std::string> RunQueueClassEvents::takeClassEvents(std::string_view objectName) {
    return events_.takeClassEvents(std::string(objectName));
}

}  // namespace qm
