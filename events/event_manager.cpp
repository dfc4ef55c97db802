/*
 * Queues timed events and, when they fall due, routes each by its kind: to a hook, to an object
 * found in the registry, or to a second queue that waits for a named object. AddEvent fills
 * eventList_ behind the tutorial gate, AddCodeEvent without it, and Update passes due entries to
 * processEven. Class and object events then sit in runEventList_ until their object collects them,
 * while code events without a registry match are parked for FlushParkedCodeEvents. Handlers may
 * queue more events during a walk, so the walks that call them work with indexes and copies.
 */
#include "events/event_manager.h"

#include <utility>

#include "base/log.h"
#include "base/text.h"
#include "platform/clock.h"

namespace qm {

namespace {

constexpr std::int64_t kPassInterval = 25;        // ms between dispatch passes
// The event stays in the list until its handler returns; this keeps it from counting as due
// meanwhile.
constexpr std::int64_t kDispatchedGuard = 30000;  // pushed onto a fired event's due time
constexpr std::int64_t kFlyingHold = 32;          // a load waits this long per hold
constexpr std::int64_t kObjectEventLifetime = 30000;

bool isLoad(int kind) { return kind == LOAD_SCENE_EVENT || kind == LOAD_WINDOW_EVENT; }

bool isFreeScene(const TutorialHolds& holds, const std::string& scene) {
    for (std::string_view free : holds.freeScenes)
        if (scene == free) return true;
    return false;
}

// Rebuilds the tail of a split text: {"H25_note", "playAnim", "run"} from index 1 gives
// "playAnim:run". An index past the end gives an empty string.
std::string joinFrom(const std::vector<std::string>& fields, std::size_t first) {
    std::string out;
    for (std::size_t i = first; i < fields.size(); ++i) {
        if (i > first) out += ':';
        out += fields[i];
    }
    return out;
}

}  // namespace

EventManager::EventManager(Clock& clock, Log& log, EventRegistry& registry)
      : clock_(clock), log_(log), registry_(registry) {}

std::string EventManager::currentScene() const {
    return hooks.CurrentSceneName ? hooks.CurrentSceneName() : std::string();
}

// The first hold whose step matches decides: an empty onlyTarget blocks every load, otherwise the
// field after "LOAD" must equal it. Texts that do not start with a LOAD field pass, and so does a
// step without a hold.
bool EventManager::TutorialAllowsLoad(const std::string& stepName, const std::string& action) {
    log_.line("TUT.name=" + stepName);
    auto fields = split(action, ':');
    if (fields[0] != "LOAD") return true;
    const std::string target = fields.size() > 1 ? fields[1] : std::string();
    for (const TutorialHold& hold : hooks.tutorialHolds.steps) {
        if (stepName != hold.step) continue;
        if (hold.onlyTarget.empty()) return false;
        log_.line(std::string(hold.logLabel) + " <>" + target);
        return target == hold.onlyTarget;
    }
    return true;
}

int EventManager::AddEvent(int kind, const std::string& action, int delay, int senderId, int mode) {
    TutorialGate* tut = hooks.tutorials;
    if (kind == MOUSE_HIT_EVENT) {
        if (!tut) {
            log_.line("TUT = Null");
        } else if (auto step = tut->stepShowing()) {
            log_.line("TUT.name = " + *step);
        } else {
            log_.line("TUT = Null");
            log_.line("Tutorials.state = " + std::to_string(tut->tutorialState()));
        }
    }
    // The gate works only while the tutorial state is below 2 and a step is showing. A dropped
    // event returns before makeEvent, so it uses up no id.
    if (tut && tut->tutorialState() < 2) {
        if (auto step = tut->stepShowing()) {
            const std::string scene = currentScene();
            const TutorialHolds& holds = hooks.tutorialHolds;
            if (!isFreeScene(holds, scene) && isLoad(kind)) {
                if (!TutorialAllowsLoad(*step, action)) return 0;
            } else if (kind == MOUSE_HIT_EVENT) {
                // Clicks are held back only in the tutorial's own scene. The test for an empty
                // holds.scene matters because currentScene() is also empty when its hook is unset,
                // and the two would otherwise match.
                if (*step != holds.clickStep && !holds.scene.empty() && scene == holds.scene && *step != "Null" &&
                    !step->empty())
                    return 0;
            }
        }
    }

    Event e = makeEvent(kind, action, delay, senderId);
    e.mode = mode;
    log_.line("Add New Event - " + std::to_string(kind) + "  " + action);
    eventList_.push_back(std::move(e));
    return u_Id_;
}

// The id is raised before use, so the first event gets 1 and 0 stays free for AddEvent to report a
// drop.
Event EventManager::makeEvent(int kind, const std::string& action, int delay, int senderId) {
    Event e;
    e.event_id = ++u_Id_;
    e.sender_id = senderId;
    e.event_type = kind;
    e.start_time = clock_.millis();
    e.end_time = e.start_time + delay;
    e.action = action;
    e.active = 1;
    return e;
}

// Goes straight into the queue, with no tutorial gate and no log line.
int EventManager::AddCodeEvent(const std::string& code, const std::string& action, int delay, int kind, int senderId) {
    Event e = makeEvent(kind, action, delay, senderId);
    e.obj_code = code;
    eventList_.push_back(std::move(e));
    return u_Id_;
}

int EventManager::Update() {
    if (clock_.millis() < t1_ + kPassInterval) return 0;
    // Read once, so that the whole pass measures against one instant. An event appended by a
    // handler with delay 0 fires in this pass only if the clock has not moved on since.
    const std::int64_t now = clock_.millis();
    // Index walk: handlers may append events, which this same walk visits.
    for (std::size_t i = 0; i < eventList_.size();) {
        Event& e = eventList_[i];
        // A due load is pushed back 32 ms per pass while items fly. Due at 1000 and seen at 1030,
        // it moves to 1032 and waits; seen at 1100, it is still due after the push and fires at
        // once.
        if (isLoad(e.event_type) && e.end_time <= now && hooks.ItemsFlying && hooks.ItemsFlying()) {
            if (hooks.FinishFlyingItems) hooks.FinishFlyingItems();
            // Looked up again by index, because the hook just called may have queued events and
            // moved the vector's storage, which would leave e dangling.
            eventList_[i].end_time += kFlyingHold;
        }
        if (eventList_[i].end_time <= now) {
            eventList_[i].end_time += kDispatchedGuard;
            // A copy, since the handler may grow the list while it still reads these strings.
            const Event fired = eventList_[i];
            processEven(fired.sender_id, fired.event_type, fired.action, fired.obj_code, fired.mode, fired.start_time);
            // Index i still names the fired event, as new events are appended behind it.
            eventList_.erase(eventList_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    return 1;
}

// Only a mouse hit on these two classes changes the sprite; other kinds and classes are just
// logged.
void EventManager::Process_BaseObject_Event(EventReceiver& sprite, int kind, const std::string& action) {
    log_.line("Process_BaseObject_Event");
    const std::string& cls = sprite.receiverClass();
    if ((cls == "HO_Class" || cls == "IO_Class") && kind == MOUSE_HIT_EVENT) sprite.setReceiverState(1);
}

void EventManager::deliverToHotspot(HotspotReceiver& hotspot, int kind, const std::string& action,
                                    const std::string& code) {
    if (hooks.Process_SceneObject_Event) hooks.Process_SceneObject_Event(hotspot, kind, action, code);
}

int EventManager::processEven(int sender, int kind, const std::string& action, const std::string& code, int mode,
                              std::int64_t time) {
    switch (kind) {
    case COMMAND_EVENT:
        if (hooks.DoCommand) hooks.DoCommand(action);
        return 0;
    case LOAD_SCENE_EVENT:
    case LOAD_WINDOW_EVENT:
        // Compares the full text with the last load passed on, whichever of the two kinds it had.
        // The text is remembered even if LevelRequest is unset.
        if (action == lastLoadRequest_) return 0;
        lastLoadRequest_ = action;
        if (hooks.LevelRequest) hooks.LevelRequest(action);
        return 0;
    case CLASS_EVENT: {
        auto fields = split(action, ':');
        if (fields.size() != 2) return 0;
        BO_Event bo;
        bo.et = CLASS_EVENT;
        bo.name = fields[0];
        bo.action = fields[1];
        runEventList_.push_back(std::move(bo));
        return 0;
    }
    case OBJECT_EVENT: {
        auto fields = split(action, ':');
        if (fields.size() < 2 || fields.size() > 4) return 0;
        BO_Event bo;
        bo.et = OBJECT_EVENT;
        bo.name = fields[0];
        bo.action = joinFrom(fields, 1);
        bo.mode = mode;
        // The creation time of the event, not the time it joined this queue, so the lifetime of a
        // mode 1 entry includes its delay.
        bo.time = time;
        runEventList_.push_back(std::move(bo));
        return 0;
    }
    case CODE_EVENT: {
        for (std::size_t i = 0; i < registry_.size(); ++i) {
            if (registry_[i].code != code) continue;
            // The entry is copied so that a handler that changes the registry cannot pull it away.
            // Only the first match is served here, unlike in FlushParkedCodeEvents.
            EventObject entry = registry_[i];
            if (entry.BO) Process_BaseObject_Event(*entry.BO, CODE_EVENT, action);
            else if (entry.SO) deliverToHotspot(*entry.SO, CODE_EVENT, action, code);
            return 0;
        }
        Event parked;
        parked.event_id = sender;
        parked.event_type = CODE_EVENT;
        parked.action = action;
        parked.obj_code = code;
        parkedCodeEvents_.push_back(std::move(parked));
        return 0;
    }
    default: {
        for (std::size_t i = 0; i < registry_.size(); ++i) {
            if (registry_[i].id != sender) continue;
            EventObject entry = registry_[i];
            if (entry.SO) {
                deliverToHotspot(*entry.SO, kind, action, code);
            } else if (entry.BO) {
                TutorialGate* tut = hooks.tutorials;
                if (tut) {
                    auto step = tut->stepShowing();
                    const TutorialHolds& holds = hooks.tutorialHolds;
                    // Checked before the hit is passed on, and the sprite still receives the event
                    // after the step closes.
                    if (step && !holds.clickStep.empty() && *step == holds.clickStep &&
                        entry.BO->receiverName() == holds.clickStepObject)
                        tut->closeItemStep();
                }
                Process_BaseObject_Event(*entry.BO, kind, action);
            }
            return 0;
        }
        return 0;
    }
    }
}

void EventManager::DeliverObjectEvents(EventReceiver& object) {
    // Matching entries are taken out first and handed over afterwards, so a
    // receiver that queues new object events cannot disturb the walk.
    std::vector<std::string> commands;
    const std::string name = object.receiverName();
    if (object.receivesNameEvents()) {
        const std::int64_t now = clock_.millis();
        for (std::size_t i = 0; i < runEventList_.size();) {
            const BO_Event& bo = runEventList_[i];
            if (bo.et == OBJECT_EVENT && bo.name == name) {
                log_.line(bo.name + " >>> " + bo.action);
                // A command for this object is delivered even when it is past its lifetime; only
                // entries that do not match are dropped as stale. Class events keep mode 0 and so
                // never expire here.
                commands.push_back(bo.action);
            } else if (!(bo.mode == 1 && bo.time + kObjectEventLifetime < now)) {
                ++i;
                continue;
            }
            runEventList_.erase(runEventList_.begin() + static_cast<std::ptrdiff_t>(i));
        }
        for (const auto& action : commands)
            if (hooks.On_BO_Event) hooks.On_BO_Event(object, action);
    }
}

std::vector<std::string> EventManager::takeClassEvents(const std::string& objectName) {
    std::vector<std::string> words;
    for (std::size_t i = 0; i < runEventList_.size();) {
        if (runEventList_[i].et == CLASS_EVENT && runEventList_[i].name == objectName) {
            words.push_back(runEventList_[i].action);
            runEventList_.erase(runEventList_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    return words;
}

// Serves every registry entry with the code, not just the first, and keeps an event parked if none
// matches.
void EventManager::FlushParkedCodeEvents() {
    for (std::size_t p = 0; p < parkedCodeEvents_.size();) {
        // Copied because a handler may park another event and move the storage; one parked that
        // way is reached later in this same walk.
        const Event parked = parkedCodeEvents_[p];
        bool delivered = false;
        for (std::size_t i = 0; i < registry_.size(); ++i) {
            if (registry_[i].code != parked.obj_code) continue;
            EventObject entry = registry_[i];
            if (entry.BO) Process_BaseObject_Event(*entry.BO, CODE_EVENT, parked.action);
            else if (entry.SO) deliverToHotspot(*entry.SO, CODE_EVENT, parked.action, parked.obj_code);
            delivered = true;
        }
        if (delivered) {
            parkedCodeEvents_.erase(parkedCodeEvents_.begin() + static_cast<std::ptrdiff_t>(p));
            continue;
        }
        ++p;
    }
}

}  // namespace qm
