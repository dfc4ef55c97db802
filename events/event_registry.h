// The registry through which an event reaches a loaded object by its id or by
// its code. The level loader fills it (one entry per sprite and per hotspot)
// and empties it when the level is unloaded; the scheduler only reads it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qm {

// What the scheduler needs from a sprite: its name and class, the pick-up
// state, whether it takes events by name, and its behaviour's mouse flag and
// event entry point.
class EventReceiver {
public:
    virtual const std::string& receiverName() const = 0;
    virtual const std::string& receiverClass() const = 0;
    virtual void setReceiverState(int state) = 0;
    virtual int receivesNameEvents() const = 0;

protected:
    ~EventReceiver() = default;
};

// A hotspot as the scheduler sees it: code events are handed on to the
// hotspot rules, which know the concrete type.
class HotspotReceiver {
public:
    virtual ~HotspotReceiver() = default;
};

struct EventObject {
    std::int32_t id = 0;
    std::string class_;
    std::string code;
    EventReceiver* BO = nullptr;  // exactly one of BO and SO is set
    HotspotReceiver* SO = nullptr;
};

using EventRegistry = std::vector<EventObject>;

}  // namespace qm
