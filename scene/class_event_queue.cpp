#include "scene/class_event_queue.h"

#include "logic/event_manager.h"

namespace qm {

namespace {

// Stands in for the object at the scheduler's delivery: it takes no object
// commands (those the object receives itself), only the class events.
class ClassEventCollector final : public EventReceiver {
public:
    explicit ClassEventCollector(std::string_view name) : name_(name) {}
    const std::string& receiverName() const override { return name_; }
    const std::string& receiverClass() const override { return noClass_; }
    void setReceiverState(int) override {}
    int receivesNameEvents() const override { return 0; }
    bool hasBehaviour() const override { return true; }
    void takeMouseFromBehaviour() override {}
    void behaviourEvent(const std::string& word) override { words.push_back(word); }

    std::vector<std::string> words;

private:
    std::string name_;
    std::string noClass_;
};

} // namespace

std::vector<std::string> RunQueueClassEvents::takeClassEvents(std::string_view objectName) {
    ClassEventCollector collector(objectName);
    events_.DeliverObjectEvents(collector);
    return std::move(collector.words);
}

} // namespace qm
