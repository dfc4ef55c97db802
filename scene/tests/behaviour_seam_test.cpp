// Behaviours reach scene sprites through the class-name registry, and the
// scene pass runs their hooks through the behaviour driver, interleaved with
// the sprite's own steps (object commands, pick-up, mouse test, drawing).
#include <algorithm>
#include <filesystem>
#include <map>

#include "behaviours/class_registry.h"
#include "scene/scene_pass.h"
#include "scene/tests/scene_fixture.h"

namespace qm {
namespace {

using testing::FakeBehaviour;
using testing::SceneFixture;
using Journal = std::vector<std::string>;

class BehaviourSeamTest : public SceneFixture {
protected:
    BehaviourSeamTest() {
        writeOpaquePng("a.png", 20, 10);
        levels.toStartGame = 1;
        // Wants clicks, and consumes them in Update as the game's behaviours do.
        registerFake("W2_Class", &journal, &alive, [this](FakeBehaviour& b) {
            ++created;
            b.mDown = 1;
            b.onUpdate = [](FakeBehaviour& self) { self.mState = 0; };
        });
        events.hooks.On_BO_Event = [this](EventReceiver& o, const std::string& a) {
            journal.push_back(o.receiverName() + " command " + a);
        };
        passParts.pickupStep = [this](Sprite& s) { journal.push_back(s.name + " pickup"); };
    }

    Sprite& sprite(const std::string& name) {
        auto s = lists.findSprite(name);
        EXPECT_TRUE(s) << name;
        return *s;
    }
    // Dispatches what is due, then one scene pass with or without a click at
    // the sprites (all stand at 600, 375).
    Journal frameWith(int click) {
        clock.advance(30);
        events.Update();
        journal.clear();
        graphics.calls.clear();
        frame.mouseX = 600;
        frame.mouseY = 375;
        frame.mouseHit = click;
        pass.Draw();
        return journal;
    }
    int mouseHitEvents() const {
        int n = 0;
        for (const auto& e : events.EVENT_LIST()) n += e.event_type == MOUSE_HIT_EVENT;
        return n;
    }

    Journal journal;
    int alive = 0, created = 0;
};

TEST_F(BehaviourSeamTest, LevelClassNamesPickTheBehaviourFromTheRegistry) {
    writeLevel("W2",
               levelXml(spriteXml("W2_red", "a.png", 5, "W2_Class", "600 375", "100 50",
                                  "<dynamicFields>x#name:red order:3</dynamicFields>") +
                        spriteXml("W2_blue", "a.png", 3, "W2_Class") + spriteXml("W9_odd", "a.png", 2, "W9_Class") +
                        spriteXml("W2_case", "a.png", 1, "w2_Class")));
    writeLevel("H1", levelXml(spriteXml("plain", "a.png", 1, "Sprite")));
    load("LOAD:W2");
    ASSERT_EQ(lists.sceneObjects.size(), 4u);
    CClass* red = sprite("W2_red").customClass.get();
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->parentName, "W2_red");
    EXPECT_EQ(red->parent, &sprite("W2_red"));
    EXPECT_EQ(red->name, "red");
    EXPECT_EQ(red->extraFields, (Journal{"order:3"}));
    EXPECT_TRUE(sprite("W2_blue").customClass);
    EXPECT_FALSE(sprite("W9_odd").customClass);   // not a behaviour class
    EXPECT_FALSE(sprite("W2_case").customClass);  // names are case-sensitive
    EXPECT_EQ(created, 2);
    EXPECT_EQ(alive, 2);

    // The first drawn frame initialises again: fresh behaviours, the old
    // ones released without hooks.
    frameWith(0);
    EXPECT_EQ(created, 4);
    EXPECT_EQ(alive, 2);
    EXPECT_EQ(journal.front(), "W2_red OnLevelLoaded");
    EXPECT_EQ(sprite("W2_red").customClass->name, "red");

    // A click on the topmost sprite without a behaviour becomes a sprite
    // click; sprites with one take the click themselves.
    const int before = mouseHitEvents();
    frameWith(1);
    EXPECT_EQ(mouseHitEvents(), before + 2);  // W9_odd and W2_case

    // Leaving the level ends the behaviours in list order, then releases them.
    journal.clear();
    load("LOAD:H1");
    EXPECT_EQ(journal, (Journal{"W2_red OnLevelEnded", "W2_blue OnLevelEnded"}));
    EXPECT_EQ(alive, 0);
}

TEST_F(BehaviourSeamTest, NoRegistryMeansNoBehaviours) {
    env.behaviourRegistry = nullptr;
    writeLevel("W2", levelXml(spriteXml("W2_red", "a.png", 5, "W2_Class")));
    load("LOAD:W2");
    frameWith(1);
    EXPECT_FALSE(sprite("W2_red").customClass);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(mouseHitEvents(), 1);
}

TEST_F(BehaviourSeamTest, HookOrderOfDrawnHiddenAndDisabledSprites) {
    writeLevel("W2",
               levelXml(spriteXml("W2_drawn", "a.png", 3, "W2_Class") + spriteXml("W2_hidden", "a.png", 2, "W2_Class") +
                        spriteXml("W2_off", "a.png", 1, "W2_Class")));
    load("LOAD:W2");
    sprite("W2_drawn").NameEvents = 1;  // takes object commands too
    sprite("W2_hidden").visible = 0;
    sprite("W2_off").enabled = 0;
    for (const char* e : {"W2_drawn:press", "W2_off:wake", "W2_drawn:release", "W2_hidden:peek"})
        events.AddEvent(CLASS_EVENT, e, 0);
    events.AddEvent(OBJECT_EVENT, "W2_drawn:show", 0);

    // First frame: object commands, then both class events in queue order,
    // OnLevelLoaded, the pick-up step, and for the drawn sprite the click,
    // the second Update (which sees it) and LateUpdate after the drawing.
    EXPECT_EQ(frameWith(1),
              (Journal{"W2_drawn command show", "W2_drawn onEvent press", "W2_drawn onEvent release",
                       "W2_drawn OnLevelLoaded", "W2_drawn pickup", "W2_drawn Update mState=1", "W2_drawn LateUpdate",
                       "W2_hidden onEvent peek", "W2_hidden OnLevelLoaded", "W2_hidden pickup", "W2_off onEvent wake",
                       "W2_off OnLevelLoaded", "W2_off pickup"}));
    ASSERT_EQ(graphics.callsOf(DrawCall::Kind::Image).size(), 1u);
    EXPECT_TRUE(events.RUN_EVENT_LIST().empty());
    EXPECT_EQ(mouseHitEvents(), 0);

    // Later frames: the hidden and the disabled sprite get one Update, no
    // click and no LateUpdate; the drawn one sees a click only in its second
    // Update.
    EXPECT_EQ(frameWith(1),
              (Journal{"W2_drawn Update mState=0", "W2_drawn pickup", "W2_drawn Update mState=1", "W2_drawn LateUpdate",
                       "W2_hidden Update mState=0", "W2_hidden pickup", "W2_off Update mState=0", "W2_off pickup"}));
    EXPECT_EQ(sprite("W2_drawn").customClass->mStateScene, 1);
    EXPECT_EQ(sprite("W2_drawn").useMouseEvents, 1);  // the behaviour's mDown
    frameWith(0);
    EXPECT_EQ(sprite("W2_drawn").customClass->mOver, 1);
    EXPECT_EQ(sprite("W2_drawn").customClass->mStateScene, 0);
    EXPECT_EQ(sprite("W2_hidden").customClass->mOver, 0);
}

TEST_F(BehaviourSeamTest, TheBehaviourSteersTheSpriteAndHearsItArrive) {
    writeLevel("W2", levelXml(spriteXml("W2_drawn", "a.png", 3, "W2_Class")));
    load("LOAD:W2");
    frameWith(0);
    CClass& b = *sprite("W2_drawn").customClass;
    b.target = {600, 400};  // 25 units down at 6 per 32 ms tick
    b.speed = {0, 0.1f};
    Journal all;
    for (int i = 0; i < 20; ++i) {
        const Journal j = frameWith(0);
        all.insert(all.end(), j.begin(), j.end());
    }
    EXPECT_EQ(sprite("W2_drawn").position.y, 400);
    EXPECT_EQ(b.speed.y, 0);  // the sprite's movement stopped the behaviour's speed
    EXPECT_EQ(std::count(all.begin(), all.end(), "W2_drawn OnTargetPos"), 1);
}

// The sprite moves by the behaviour's own speed and target, whichever hook
// writes them: the behaviour starts a move down to y 400 in the second
// Update of its second frame, then sends the sprite on to y 450 from the
// hook under test while it is on its way (or, for OnTargetPos, as it
// arrives). The sprite must end at 450.
TEST_F(BehaviourSeamTest, EveryHookThatWritesTheMotionSteersTheSprite) {
    std::string hookUnderTest;
    bool started = false, redirected = false;
    registerFake("H18_Class", nullptr, nullptr, [&](FakeBehaviour& fake) {
        fake.onHook = [&](FakeBehaviour& self, const std::string& hook) {
            // The first frame has one Update (after OnLevelLoaded), later
            // frames two: even counts are a frame's first call.
            std::string name = hook;
            if (hook == "Update") name = self.updates % 2 == 0 ? "first Update" : "second Update";
            if (!started && self.updates == 3) {
                started = true;
                self.speed = {0, 0.1f};
                self.target = {600, 400};
            } else if (started && !redirected && name == hookUnderTest &&
                       (hookUnderTest == "OnTargetPos" || sprite("H18_sack").position.y > 380)) {
                redirected = true;
                self.speed = {0, 0.1f};
                self.target = {600, 450};
            }
        };
    });
    writeLevel("H18", levelXml(spriteXml("H18_sack", "a.png", 3, "H18_Class")));
    writeLevel("H1", levelXml(""));
    for (const char* hook : {"first Update", "second Update", "onEvent", "LateUpdate", "OnTargetPos"}) {
        SCOPED_TRACE(hook);
        hookUnderTest = hook;
        started = redirected = false;
        load("LOAD:H18");
        for (int i = 0; i < 40; ++i) {
            if (i == 5) events.AddEvent(CLASS_EVENT, "H18_sack:nudge", 0);
            frameWith(0);
        }
        EXPECT_TRUE(redirected);
        EXPECT_EQ(sprite("H18_sack").position.y, 450);
        load("LOAD:H1");  // ends the behaviour before the next case
    }
}

TEST_F(BehaviourSeamTest, ObjectCommandsAndTheBehaviourShareOneSpeedAndTarget) {
    writeLevel("W2", levelXml(spriteXml("W2_drawn", "a.png", 3, "W2_Class")));
    load("LOAD:W2");
    frameWith(0);
    Sprite& s = sprite("W2_drawn");
    CClass& b = *s.customClass;
    EXPECT_EQ(&s.speed(), &b.speed);
    EXPECT_EQ(&s.target(), &b.target);
    s.speed() = {0, 0.1f};  // what a "move" command writes
    s.target() = {600, 390};
    EXPECT_EQ(b.target.y, 390);
}

// A frame chosen in the behaviour's second Update, or forced by the puzzle
// hook after it, is the frame drawn in that same pass.
TEST_F(BehaviourSeamTest, TheFrameIsTakenAfterTheSecondUpdateAndThePuzzleHook) {
    writeOpaquePng("h.png", 20, 10);
    writeOpaquePng("p.png", 20, 10);
    auto pickFrameOne = [](FakeBehaviour& fake) {
        fake.onHook = [](FakeBehaviour& self, const std::string& hook) {
            // Odd counts are a drawn frame's second Update.
            if (hook == "Update" && self.updates % 2 == 1) dynamic_cast<Sprite&>(*self.parent).frame = 1;
        };
    };
    registerFake("H5a_Class", nullptr, nullptr, pickFrameOne);
    registerFake("P6_Class", nullptr, nullptr, pickFrameOne);
    auto twoFrames = [](std::string xml) {  // two 10 x 10 cells
        for (const auto& [from, to] :
             {std::pair<std::string, std::string>{"<cellCountX>1</cellCountX>", "<cellCountX>2</cellCountX>"},
              {"<cellWidth>0</cellWidth><cellHeight>0</cellHeight>",
               "<cellWidth>10</cellWidth><cellHeight>10</cellHeight>"},
              {"<frameCount>1</frameCount>", "<frameCount>2</frameCount>"}})
            xml.replace(xml.find(from), from.size(), to);
        return xml;
    };
    writeLevel("H5a", levelXml(twoFrames(spriteXml("H5a_lamp", "h.png", 2, "H5a_Class")) +
                               twoFrames(spriteXml("P6_tile", "p.png", 1, "P6_Class"))));
    load("LOAD:H5a");
    bool p6Flag = false;
    passParts.showsFirstFrame = [&](const Sprite& s) { return p6Flag && s.class_ == "P6_Class"; };
    struct Case {
        bool p6Flag;
        int lampFrame, tileFrame;
    };
    for (const Case c : {Case{false, 1, 1}, Case{true, 1, 0}}) {
        p6Flag = c.p6Flag;
        for (FakeBehaviour* b : {dynamic_cast<FakeBehaviour*>(sprite("H5a_lamp").customClass.get()),
                                 dynamic_cast<FakeBehaviour*>(sprite("P6_tile").customClass.get())}) {
            if (b) dynamic_cast<Sprite&>(*b->parent).frame = 0;
        }
        frameWith(0);
        std::map<std::string, int> drawn;
        for (const DrawCall& d : graphics.callsOf(DrawCall::Kind::Image))
            drawn[std::filesystem::path(d.image).filename().string()] = d.frame;
        EXPECT_EQ(drawn["h.png"], c.lampFrame) << "puzzle flag " << c.p6Flag;
        EXPECT_EQ(drawn["p.png"], c.tileFrame) << "puzzle flag " << c.p6Flag;
    }
}

}  // namespace
}  // namespace qm
