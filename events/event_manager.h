// The event scheduler. Game logic never changes the world directly: it posts
// an event with a kind, an action text and a delay, and once per frame the
// scheduler hands what is due to its handler: the named-command dispatcher,
// the level switch, the hotspots of a code, a sprite by id, or the run queue
// whose entries wait until the object they name is drawn.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/event_kinds.h"
#include "events/event_registry.h"
#include "events/tutorial_gate.h"

namespace qm {

class Clock;
class Log;

// One pending timed event.
struct Event {
    std::int32_t event_id = 0;  // for a parked code event: the sender id
    std::int32_t sender_id = 0;
    std::int32_t event_type = 0;
    std::string action;
    std::int64_t start_time = 0;
    std::int64_t end_time = 0;
    std::int16_t active = 0;
    std::string obj_code;   // the hotspot code of a code event
    std::int32_t mode = 0;  // 1: the object event made from it expires
};

// One entry of the run queue: waits until an object of that name is drawn.
struct BO_Event {
    std::int32_t uID = 0;
    std::int16_t et = 0;  // CLASS_EVENT or OBJECT_EVENT
    std::string name;
    std::string command;
    std::string action;
    std::int32_t mode = 0;
    std::int64_t time = 0;  // start_time of the event it came from
};

// Handlers that belong to other parts of the game. Each is optional: an unset
// hook means "nothing to do yet".
struct EventHooks {
    // Kind 0: the named-command dispatcher.
    std::function<void(const std::string& command)> DoCommand;
    // Kinds 8 and 9, after the repeat filter: the level switch.
    std::function<void(const std::string& request)> LevelRequest;
    // Kind 13 delivered to a drawn object: the object command interpreter.
    std::function<void(EventReceiver& object, const std::string& action)> On_BO_Event;
    // Code events (and id-routed events) reaching a hotspot.
    std::function<void(HotspotReceiver& hotspot, int kind, const std::string& action, const std::string& code)>
        Process_SceneObject_Event;
    // Objects still flying to the inventory hold back level loads.
    std::function<bool()> ItemsFlying;
    std::function<void()> FinishFlyingItems;
    // Short name of the scene on screen (the tutorial gate spares the menus).
    std::function<std::string()> CurrentSceneName;
    TutorialGate* tutorials = nullptr;
    TutorialHolds tutorialHolds;
};

class EventManager {
public:
    EventManager(Clock& clock, Log& log, EventRegistry& registry);
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    EventHooks hooks;

    // Queues an event; its id, or 0 when the tutorial gate drops it.
    int AddEvent(int kind, const std::string& action, int delay, int senderId = 0, int mode = 0);
    // Queues a code event for the hotspot(s) with `code`; its id.
    int AddCodeEvent(const std::string& code, const std::string& action, int delay, int kind = CODE_EVENT,
                     int senderId = 0);

    // One dispatch pass (once per frame); 1 after a pass, 0 when too early.
    int Update();
    // Dispatches one event by kind; always 0.
    int processEven(int sender, int kind, const std::string& action, const std::string& code, int mode,
                    std::int64_t time);
    // Hands the object commands named for this object to it (called for
    // every object as it is drawn); stale entries are dropped on the way.
    void DeliverObjectEvents(EventReceiver& object);
    // Removes and returns the class-event words for the named object, in
    // queue order (its behaviour receives them).
    std::vector<std::string> takeClassEvents(const std::string& objectName);
    // Delivers the parked code events to every loaded object with their code
    // (after each level switch).
    void FlushParkedCodeEvents();
    // Another profile was chosen: parked code events belong to the old one.
    void ResetGameState() { parkedCodeEvents_.clear(); }

    // Whether the tutorial step lets a load text through.
    bool TutorialAllowsLoad(const std::string& stepName, const std::string& action);

    const std::vector<Event>& EVENT_LIST() const { return eventList_; }
    const std::vector<BO_Event>& RUN_EVENT_LIST() const { return runEventList_; }
    const std::vector<Event>& parkedCodeEvents() const { return parkedCodeEvents_; }
    const std::string& lastLoadRequest() const { return lastLoadRequest_; }
    std::int32_t u_Id() const { return u_Id_; }

private:
    // A new pending event due `delay` ms from now, with the next identity.
    Event makeEvent(int kind, const std::string& action, int delay, int senderId);
    void Process_BaseObject_Event(EventReceiver& sprite, int kind, const std::string& action);
    void deliverToHotspot(HotspotReceiver& hotspot, int kind, const std::string& action, const std::string& code);
    std::string currentScene() const;

    Clock& clock_;
    Log& log_;
    EventRegistry& registry_;
    std::int32_t u_Id_ = 0;
    std::int64_t t1_ = 0;  // never advanced: every call after the first 25 ms makes a pass
    std::vector<Event> eventList_;
    std::vector<BO_Event> runEventList_;
    std::vector<Event> parkedCodeEvents_;
    std::string lastLoadRequest_;
};

}  // namespace qm
