/*
 * Tests the event scheduler against a virtual clock, with fakes in place of sprites, hotspots and
 * the tutorial. The fixture's hooks write what they receive into string vectors; a test queues
 * events, moves time on with pass() and compares those vectors with what should have arrived. The
 * registry holds plain pointers to fakes that live in the test body, so a test must not run a pass
 * after its fakes are gone. Nothing waits for real time, which makes due times exact.
 */
#include "events/event_manager.h"

#include <gtest/gtest.h>

#include "base/log.h"
#include "platform/clock.h"

namespace qm {
namespace {

// Records the state it is given, so a pick-up shows as state 1. nameEvents set to 0 makes it
// refuse object commands.
struct FakeSprite : EventReceiver {
    std::string name, cls;
    int state = 0, nameEvents = 1;

    FakeSprite(std::string n, std::string c) : name(std::move(n)), cls(std::move(c)) {}
    const std::string& receiverName() const override { return name; }
    const std::string& receiverClass() const override { return cls; }
    void setReceiverState(int s) override { state = s; }
    int receivesNameEvents() const override { return nameEvents; }
};

struct FakeHotspot : HotspotReceiver {
    std::string name;
    explicit FakeHotspot(std::string n) : name(std::move(n)) {}
};

// An empty step means that no step is showing. Closing the item step sets the text "Null", which
// the click gate treats as nothing to hold, and counts the call.
struct FakeTutorial : TutorialGate {
    int state = 0;
    std::optional<std::string> step;
    int closed = 0;
    int tutorialState() const override { return state; }
    std::optional<std::string> stepShowing() const override { return step; }
    void closeItemStep() override {
        ++closed;
        step = "Null";
    }
};

class EventManagerTest : public ::testing::Test {
protected:
    EventManagerTest() : events(clock, log, registry) {
        log.setQuiet(true);
        events.hooks.DoCommand = [this](const std::string& c) { commands.push_back(c); };
        events.hooks.LevelRequest = [this](const std::string& r) { loads.push_back(r); };
        events.hooks.On_BO_Event = [this](EventReceiver& o, const std::string& a) {
            objectCommands.push_back(o.receiverName() + ">" + a);
        };
        events.hooks.Process_SceneObject_Event = [this](HotspotReceiver& h, int kind, const std::string& a,
                                                        const std::string& code) {
            // The cast holds because the tests register no hotspots other than FakeHotspot. An
            // entry reads name:kind:action:code, so "lockA:12:Unlock:1000" is a code event of kind
            // 12.
            hotspotEvents.push_back(static_cast<FakeHotspot&>(h).name + ":" + std::to_string(kind) + ":" + a + ":" +
                                    code);
        };
        events.hooks.CurrentSceneName = [this] { return scene; };
    }

    // Advances the clock and runs one pass.
    void pass(std::int64_t ms = 30) {
        clock.advance(ms);
        events.Update();
    }

    // Starting at 1000 puts the clock past the first 25 ms, in which Update makes no pass. The
    // clock, log and registry are declared before the manager, which keeps references to them, so
    // they outlive it.
    VirtualClock clock{1000};
    Log log;
    EventRegistry registry;
    EventManager events;
    std::string scene = "H5";
    std::vector<std::string> commands, loads, objectCommands, hotspotEvents;
};

// Time starts at 1000, so "late" is due at 1500 and "early" at 1100. The passes run at 1050, 1110
// and 1510.
TEST_F(EventManagerTest, DueEventsFireInQueueOrderNeverEarly) {
    EXPECT_EQ(events.AddEvent(COMMAND_EVENT, "late", 500), 1);
    EXPECT_EQ(events.AddEvent(COMMAND_EVENT, "early", 100), 2);
    pass(50);
    EXPECT_TRUE(commands.empty());
    pass(60);  // 110 ms: only "early" is due
    EXPECT_EQ(commands, (std::vector<std::string>{"early"}));
    pass(400);
    EXPECT_EQ(commands, (std::vector<std::string>{"early", "late"}));
    EXPECT_TRUE(events.EVENT_LIST().empty());

    // Both due in the same pass: queue order, not due-time order.
    commands.clear();
    // Queued at 1510, these fall due at 1710 and 1610, and the pass at 1810 finds both. The walk
    // follows the list and does not sort by due time.
    events.AddEvent(COMMAND_EVENT, "second-due", 200);
    events.AddEvent(COMMAND_EVENT, "first-due", 100);
    pass(300);
    EXPECT_EQ(commands, (std::vector<std::string>{"second-due", "first-due"}));
}

// Needs its own clock starting at 0, as the fixture's is already past the limit. At 10 ms the
// event is due but no pass is made; at 30 ms it fires.
TEST(EventManagerClock, NoPassDuringTheFirst25Ms) {
    VirtualClock clock(0);
    Log log;
    log.setQuiet(true);
    EventRegistry registry;
    EventManager events(clock, log, registry);
    int fired = 0;
    events.hooks.DoCommand = [&](const std::string&) { ++fired; };
    events.AddEvent(COMMAND_EVENT, "x", 0);
    clock.advance(10);
    EXPECT_EQ(events.Update(), 0);
    clock.advance(20);
    EXPECT_EQ(events.Update(), 1);
    EXPECT_EQ(fired, 1);
}

// "chained" is due at 1030, the very instant the running pass measures against, so it fires at
// once. "tick" runs in the pass at 1060 and moves the clock to 1061 before queueing, so
// "next-frame" is not yet due and waits.
TEST_F(EventManagerTest, EventQueuedDuringAPassFiresInThatPassOnlyWithoutClockAdvance) {
    events.hooks.DoCommand = [this](const std::string& c) {
        commands.push_back(c);
        if (c == "first") events.AddEvent(COMMAND_EVENT, "chained", 0);
        if (c == "tick") {
            clock.advance(1);
            events.AddEvent(COMMAND_EVENT, "next-frame", 0);
        }
    };
    events.AddEvent(COMMAND_EVENT, "first", 0);
    pass();
    EXPECT_EQ(commands, (std::vector<std::string>{"first", "chained"}));

    commands.clear();
    events.AddEvent(COMMAND_EVENT, "tick", 0);
    pass();
    EXPECT_EQ(commands, (std::vector<std::string>{"tick"}));
    pass();
    EXPECT_EQ(commands, (std::vector<std::string>{"tick", "next-frame"}));
}

// The second H5 repeats the last request and is dropped. H6 replaces the remembered text, which
// lets the next H5 through, and the window load of H5 is then a repeat again.
TEST_F(EventManagerTest, RepeatedLoadRequestIsIgnoredUntilAnotherLoadRan) {
    for (const char* r : {"LOAD:H5", "LOAD:H5", "LOAD:H6", "LOAD:H5"}) {
        events.AddEvent(LOAD_SCENE_EVENT, r, 0);
        pass();
    }
    events.AddEvent(LOAD_WINDOW_EVENT, "LOAD:H5", 0);  // kinds 8 and 9 share the filter
    pass();
    EXPECT_EQ(loads, (std::vector<std::string>{"LOAD:H5", "LOAD:H6", "LOAD:H5"}));
    EXPECT_EQ(events.lastLoadRequest(), "LOAD:H5");
}

TEST_F(EventManagerTest, LoadWaitsWhileItemsFlyAndTellsThemToFinish) {
    int flying = 1, finishCalls = 0;
    events.hooks.ItemsFlying = [&] { return flying > 0; };
    events.hooks.FinishFlyingItems = [&] { ++finishCalls; };
    events.AddEvent(LOAD_SCENE_EVENT, "LOAD:H9", 0);
    // The load was due at 1000 and the pass runs at 1030, so the hold moves it to 1032, just out
    // of reach.
    pass(30);  // overdue by less than 32 ms: held back
    EXPECT_TRUE(loads.empty());
    EXPECT_EQ(finishCalls, 1);
    flying = 0;
    pass(30);
    EXPECT_EQ(loads, (std::vector<std::string>{"LOAD:H9"}));

    // Overdue by 32 ms or more when the hold applies: fires anyway.
    flying = 1;
    events.AddEvent(LOAD_SCENE_EVENT, "LOAD:H0", 0);
    // Due at 1060 and seen at 1160: the hold moves it only to 1092, which is still due, so the
    // load runs although items are flying.
    pass(100);
    EXPECT_EQ(loads.back(), "LOAD:H0");
}

// A class event needs exactly two fields and an object event two to four; other counts vanish
// without a trace. The first field becomes the name and the rest, colons included, the action.
TEST_F(EventManagerTest, RunQueueParsesClassAndObjectEvents) {
    const struct {
        int kind;
        const char* action;
        bool queued;
        const char* delivered;
    } cases[] = {
        {CLASS_EVENT, "W2_red", false, ""},
        {CLASS_EVENT, "W2_red:press:x", false, ""},
        {CLASS_EVENT, "W2_red:press", true, "press"},
        {OBJECT_EVENT, "H25_note", false, ""},
        {OBJECT_EVENT, "a:b:c:d:e", false, ""},
        {OBJECT_EVENT, "H25_note:playAnim:run", true, "playAnim:run"},
        {OBJECT_EVENT, "H22_GearMiddle:rotate:360:3", true, "rotate:360:3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        events.AddEvent(c.kind, c.action, 0);
        pass();
        // Comparing with exactly 0 or 1 works because each case leaves the run queue empty for the
        // next.
        ASSERT_EQ(events.RUN_EVENT_LIST().size(), c.queued ? 1u : 0u);
        if (!c.queued) continue;
        const BO_Event& bo = events.RUN_EVENT_LIST().front();
        EXPECT_EQ(bo.action, c.delivered);
        // Copied out because bo refers into the queue, and delivery erases that entry.
        const std::string name = bo.name;
        FakeSprite target(name, "NEvent");
        objectCommands.clear();
        if (c.kind == CLASS_EVENT) {
            events.DeliverObjectEvents(target);  // object commands only: the class event stays
            EXPECT_TRUE(objectCommands.empty());
            EXPECT_EQ(events.takeClassEvents(name), (std::vector<std::string>{c.delivered}));
        } else {
            events.DeliverObjectEvents(target);
            EXPECT_EQ(objectCommands, (std::vector<std::string>{name + ">" + c.delivered}));
        }
        EXPECT_TRUE(events.RUN_EVENT_LIST().empty());
    }
}

// Both commands are created at 1000, but only "ghost" has mode 1 and can expire.
TEST_F(EventManagerTest, ObjectCommandWaitsForItsObjectAndMode1ExpiresAfter30s) {
    events.AddEvent(OBJECT_EVENT, "door:show", 0);
    events.AddEvent(OBJECT_EVENT, "ghost:show", 0, 0, 1);
    pass();
    FakeSprite other("lamp", "NEvent");
    events.DeliverObjectEvents(other);
    EXPECT_EQ(events.RUN_EVENT_LIST().size(), 2u);

    FakeSprite silent("door", "Sprite");
    silent.nameEvents = 0;  // takes no events by name: the command keeps waiting
    events.DeliverObjectEvents(silent);
    EXPECT_TRUE(objectCommands.empty());

    // The clock now stands at 31031, past the 31000 at which the lifetime of "ghost" ends. "door"
    // is just as old but stays, since mode 0 has no limit.
    clock.advance(30001);
    events.DeliverObjectEvents(other);  // the walk drops the stale mode-1 entry
    ASSERT_EQ(events.RUN_EVENT_LIST().size(), 1u);
    FakeSprite door("door", "RO_Class");
    events.DeliverObjectEvents(door);
    EXPECT_EQ(objectCommands, (std::vector<std::string>{"door>show"}));
}

// Taking the words for one object must leave those of another in the queue, and a second call
// finds nothing because the first removed them.
TEST_F(EventManagerTest, ClassEventsLeaveInQueueOrderForTheirObjectOnly) {
    events.AddEvent(CLASS_EVENT, "W2_red:press", 0);
    events.AddEvent(CLASS_EVENT, "W2_blue:press", 0);
    events.AddEvent(CLASS_EVENT, "W2_red:release", 0);
    pass();
    EXPECT_EQ(events.takeClassEvents("W2_red"), (std::vector<std::string>{"press", "release"}));
    EXPECT_EQ(events.RUN_EVENT_LIST().size(), 1u);
    EXPECT_TRUE(events.takeClassEvents("W2_red").empty());
}

// Shows the two ways of matching a code: a code event that fires serves only the first registry
// entry, while a flush of parked events serves them all.
TEST_F(EventManagerTest, CodeEventReachesFirstEntryOrIsParkedUntilFlushed) {
    FakeHotspot a("lockA"), b("lockB");
    registry.push_back({1001, "Standard", "1000", nullptr, &a});
    registry.push_back({1002, "Standard", "1000", nullptr, &b});
    events.AddCodeEvent("1000", "Unlock", 0);
    pass();
    EXPECT_EQ(hotspotEvents, (std::vector<std::string>{"lockA:12:Unlock:1000"}));

    hotspotEvents.clear();
    events.AddCodeEvent("H9-Lock", "Finish", 0);
    pass();
    EXPECT_TRUE(hotspotEvents.empty());
    ASSERT_EQ(events.parkedCodeEvents().size(), 1u);
    // A flush without a match must not lose the event, as its object may be registered later.
    events.FlushParkedCodeEvents();  // still not loaded: stays parked
    EXPECT_EQ(events.parkedCodeEvents().size(), 1u);

    FakeHotspot c("shed1"), d("shed2");
    registry.push_back({1003, "OpenScene", "H9-Lock", nullptr, &c});
    registry.push_back({1004, "Standard", "H9-Lock", nullptr, &d});
    events.FlushParkedCodeEvents();
    EXPECT_EQ(hotspotEvents, (std::vector<std::string>{"shed1:12:Finish:H9-Lock", "shed2:12:Finish:H9-Lock"}));
    EXPECT_TRUE(events.parkedCodeEvents().empty());

    events.AddCodeEvent("nowhere", "Lock", 0);
    pass();
    events.ResetGameState();
    EXPECT_TRUE(events.parkedCodeEvents().empty());
}

TEST_F(EventManagerTest, MouseHitStartsPickupOfHiddenObjectsAndItemsOnly) {
    FakeSprite ho("H9_hammer", "HO_Class"), io("H0_fire-wood", "IO_Class"), lo("lamp", "LO_Class");
    FakeHotspot h("arrow");
    registry.push_back({1001, ho.cls, "", &ho, nullptr});
    registry.push_back({1002, io.cls, "", &io, nullptr});
    registry.push_back({1003, lo.cls, "", &lo, nullptr});
    // Its code equals the id of the first sprite on purpose: a mouse hit goes by sender id, so the
    // click on 1001 must not end up here.
    registry.push_back({1004, "Navigation", "1001", nullptr, &h});
    // Id 4242 is not in the registry, and its click is expected to disappear quietly.
    for (int id : {1001, 1002, 1003, 1004, 4242}) events.AddEvent(MOUSE_HIT_EVENT, "", 0, id);
    events.AddEvent(7, "odd kind", 0, 1003);  // unknown kinds are routed by sender too
    pass();
    EXPECT_EQ(ho.state, 1);
    EXPECT_EQ(io.state, 1);
    EXPECT_EQ(lo.state, 0);
    // The code at the end is empty because AddEvent, unlike AddCodeEvent, does not set one.
    EXPECT_EQ(hotspotEvents, (std::vector<std::string>{"arrow:5::"}));
}

// A tutorial of two scenes: "Walk" lets loads go to H5 only, "Item" lets no
// load through but lets clicks through in H0, where the other steps take them.
constexpr TutorialHold kTestHolds[] = {{"Walk", "H5", "Walk"}, {"Item", "", ""}};
constexpr std::string_view kTestFreeScenes[] = {"meni"};
// Clicks are held in H0 except during "Item", and a click on H0_fire-wood closes that step.
const TutorialHolds kTestTutorial{kTestHolds, "H0", "Item", "H0_fire-wood", kTestFreeScenes};

// Checks only what AddEvent returns, 0 for a dropped event and a positive id for a queued one, so
// no pass is needed.
TEST_F(EventManagerTest, TutorialGateDropsLoadsAndClicksWhileAStepShows) {
    FakeTutorial tut;
    events.hooks.tutorials = &tut;
    events.hooks.tutorialHolds = kTestTutorial;
    tut.step = "Walk";
    EXPECT_GT(events.AddEvent(LOAD_SCENE_EVENT, "LOAD:H5", 0), 0);
    EXPECT_EQ(events.AddEvent(LOAD_SCENE_EVENT, "LOAD:H6", 0), 0);
    EXPECT_GT(events.AddEvent(COMMAND_EVENT, "CloseWin", 0), 0);  // not a load

    tut.step = "Item";
    EXPECT_EQ(events.AddEvent(LOAD_WINDOW_EVENT, "LOAD:W2", 0), 0);
    scene = "meni";
    EXPECT_GT(events.AddEvent(LOAD_WINDOW_EVENT, "LOAD:options", 0), 0);  // the menus are spared

    scene = "H0";
    tut.step = "Walk";
    EXPECT_EQ(events.AddEvent(MOUSE_HIT_EVENT, "", 0, 1001), 0);
    tut.step = "Item";
    EXPECT_GT(events.AddEvent(MOUSE_HIT_EVENT, "", 0, 1001), 0);

    tut.state = 2;  // tutorials finished: no gate
    tut.step = "Walk";
    EXPECT_GT(events.AddEvent(LOAD_SCENE_EVENT, "LOAD:H6", 0), 0);
}

// The click passes the gate because "Item" is the click step. On dispatch it closes the step once
// and still starts the pick-up, which state 1 proves.
TEST_F(EventManagerTest, ClickingTheFireWoodClosesTheItemStep) {
    FakeTutorial tut;
    tut.step = "Item";
    events.hooks.tutorials = &tut;
    events.hooks.tutorialHolds = kTestTutorial;
    FakeSprite wood("H0_fire-wood", "IO_Class");
    registry.push_back({1001, wood.cls, "", &wood, nullptr});
    scene = "H0";
    events.AddEvent(MOUSE_HIT_EVENT, "", 0, 1001);
    pass();
    EXPECT_EQ(tut.closed, 1);
    EXPECT_EQ(wood.state, 1);
}

// With default holds no step matches the load and no scene is named for clicks, so a showing step
// alone blocks neither.
TEST_F(EventManagerTest, WithoutHoldsATutorialStepHoldsNothing) {
    FakeTutorial tut;
    events.hooks.tutorials = &tut;
    tut.step = "Walk";
    scene = "H0";
    EXPECT_GT(events.AddEvent(LOAD_SCENE_EVENT, "LOAD:H6", 0), 0);
    EXPECT_GT(events.AddEvent(MOUSE_HIT_EVENT, "", 0, 1001), 0);
}

// The fixture silences the log, yet the line must still be found by saw(). The number 13 is the
// kind of an object event.
TEST_F(EventManagerTest, AddEventLogsItsKindAndText) {
    events.AddEvent(OBJECT_EVENT, "door:show", 0);
    EXPECT_TRUE(log.saw("Add New Event - 13  door:show"));
}

}  // namespace
}  // namespace qm
