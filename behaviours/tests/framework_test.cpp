/*
 * Tests the registry, the dynamic-field parser and the frame driver without a real scene. A probe
 * behaviour and a fake owner write into one shared journal, so comparing it with an expected list
 * checks both which calls happened and how hooks and owner steps interleave. Scene bundles the
 * journal, registry, owner and event queue; a driver test attaches a behaviour with InitClass,
 * runs frames and compares. The string entries are exact, so changing a journal text means
 * changing the expectations too.
 */
#include "behaviours/behaviour_driver.h"
#include "behaviours/dynamic_fields.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace qm {

namespace {

using Journal = std::vector<std::string>;

// A behaviour that writes each hook into a journal; it resets mState in
// Update as the game's behaviours do.
class Probe : public CClass {
public:
    explicit Probe(Journal& j) : j_(j) {}
    int OnLevelLoaded() override {
        j_.push_back("OnLevelLoaded");
        // Shows up in the owner's useMouseEvents one frame later, since the driver copies mDown
        // before it runs this hook.
        mDown = 1;
        return 0;
    }
    int Update() override {
        // Written before the reset below, so the entry holds the flags as this call found them.
        j_.push_back("Update mState=" + std::to_string(mState) + " scene=" + std::to_string(mStateScene));
        mState = 0;
        return 0;
    }
    int LateUpdate() override {
        j_.push_back("LateUpdate");
        return 0;
    }
    int OnLevelEnded() override {
        j_.push_back("OnLevelEnded");
        return 0;
    }
    int OnTargetPos() override {
        j_.push_back("OnTargetPos");
        return 0;
    }
    int onEvent(const std::string& text) override {
        j_.push_back("onEvent " + text);
        return 0;
    }

private:
    Journal& j_;
};

// A fake owner whose public fields set what the driver sees: whether it is drawn, what the mouse
// test answers and whether the movement reaches its target. Its frame steps go into the same
// journal as the probe's hooks.
class TestOwner : public BehaviourOwner {
public:
    explicit TestOwner(Journal& j) : j_(j) {}
    std::string name = "W2_red", cls = "W2_Class", fields;
    bool drawn = true;
    MouseContact contact = MouseContact::None;
    int useMouseEvents = 0;
    // Null while no behaviour's speed is shared, otherwise the address last passed to shareMotion.
    Vec2* sharedSpeed = nullptr;
    bool reachTarget = false;

    const std::string& ownerName() const override { return name; }
    const std::string& ownerClass() const override { return cls; }
    const std::string& ownerDynamicFields() const override { return fields; }
    void setUseMouseEvents(int v) override { useMouseEvents = v; }
    bool isDrawn() const override { return drawn; }
    void moveAndAnimate() override {
        j_.push_back("move");
        // Runs after "move" is written, so OnTargetPos lands between "move" and "hitTest".
        if (reachTarget) NotifyTargetReached(*this);
    }
    MouseContact testMouse() override {
        j_.push_back("hitTest");
        return contact;
    }
    void clickedWithoutBehaviour() override { j_.push_back("spriteClick"); }
    void shareMotion(Vec2& speed, Vec2&) override {
        sharedSpeed = &speed;
        j_.push_back("share");
    }
    // Leaves no journal entry; tests see the release by sharedSpeed turning null.
    void releaseMotion() override { sharedSpeed = nullptr; }
    void drawSelf() override { j_.push_back("draw"); }

private:
    Journal& j_;
};

// An in-memory event queue of (object name, word) pairs. Taking the words for one object removes
// them and leaves the others' events in their order.
class Queue : public ClassEventQueue {
public:
    std::deque<std::pair<std::string, std::string>> pending;
    std::vector<std::string> takeClassEvents(std::string_view object) override {
        std::vector<std::string> words;
        for (auto it = pending.begin(); it != pending.end();) {
            if (it->first == object) {
                words.push_back(it->second);
                // erase returns the element after the removed one, so the iterator advances by
                // itself only on a mismatch.
                it = pending.erase(it);
            } else ++it;
        }
        return words;
    }
};

// The journal is declared first and so destroyed last: the owner and the behaviour it holds keep
// references to it. The factories capture this, so a Scene must stay where it was built.
struct Scene {
    Journal journal;
    BehaviourRegistry registry;
    TestOwner owner{journal};
    Queue queue;
    Scene() {
        registry.add("W2_Class", [this] { return std::make_unique<Probe>(journal); });
        registry.add("glassClass", [this] { return std::make_unique<Probe>(journal); });
    }
    Journal frame(bool hit) {
        // Each call returns the entries of its own frame only; whatever was written before is
        // dropped.
        journal.clear();
        RunSceneObject(owner, queue, hit);
        // Returned as a copy, so a later frame does not alter an earlier result.
        return journal;
    }
};

}  // namespace

TEST(BehaviourRegistry, ExactCaseSensitiveNames) {
    Journal j;
    BehaviourRegistry registry;
    registry.add("glassClass", [&] { return std::make_unique<Probe>(j); });
    registry.add("Skip", [&] { return std::make_unique<MFTemplate>(); });
    EXPECT_TRUE(registry.CreateCustomClass("glassClass"));
    EXPECT_TRUE(registry.CreateCustomClass("Skip"));
    // Near misses of several kinds: another letter case, a role name, a type that exists but was
    // not registered here, the empty name and a trailing blank. No reporter is set, so each lookup
    // just returns null.
    for (const char* other : {"GlassClass", "skip", "Baloon", "IO_Class", "HO_Class", "MFTemplate", "", "Skip "}) {
        EXPECT_FALSE(registry.CreateCustomClass(other)) << other;
    }
    // Capitals sort before small letters in the byte-wise order, hence "Skip" comes first.
    EXPECT_EQ(registry.names(), (std::vector<std::string>{"Skip", "glassClass"}));
}

TEST(BehaviourRegistry, ANameThatDiffersOnlyInLetterCaseIsReported) {
    BehaviourRegistry registry;
    std::vector<std::string> lines;
    registry.report = [&](const std::string& line) { lines.push_back(line); };
    registry.add("glassClass", [] { return std::make_unique<MFTemplate>(); });
    EXPECT_FALSE(registry.CreateCustomClass("GlassClass"));
    EXPECT_FALSE(registry.CreateCustomClass("IO_Class"));  // a scene-object role, not a behaviour
    // One line for two failed lookups: "IO_Class" matches no registered name even with case
    // ignored, so it stays silent.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Behaviour class GlassClass is not glassClass (letter case counts): the object stays plain"}));
}

// A pattern's "*" stands for any text, the empty text too; its head and
// tail may not share letters of the name.
TEST(BehaviourRegistry, VariablePatterns) {
    struct Case {
        const char* pattern;
        const char* name;
        bool names;
    };
    // For "H22_*_moved" the head has 4 characters and the tail 6, so a name needs at least 10.
    // "H22__moved" has exactly 10 and passes with an empty middle; "H22_moved" has 9 and fails.
    for (const Case& c : std::vector<Case>{{"W2_Finished", "W2_Finished", true},
                                           {"W2_Finished", "W2_Finishe", false},
                                           {"W2_Finished", "w2_finished", false},
                                           {"P1_placed_*", "P1_placed_P1_key", true},
                                           {"P1_placed_*", "P1_placed_", true},
                                           {"P1_placed_*", "P1_place", false},
                                           {"H22_*_moved", "H22_crate_moved", true},
                                           {"H22_*_moved", "H22__moved", true},
                                           {"H22_*_moved", "H22_moved", false},
                                           {"H22_*_moved", "H22_crate_moved2", false},
                                           {"*_Done", "Gun_Done", true},
                                           {"ab*ba", "aba", false}}) {
        EXPECT_EQ(namesVariable(c.pattern, c.name), c.names) << c.pattern << " / " << c.name;
    }
}

TEST(DynamicFields, Cases) {
    struct Case {
        const char* text;
        const char* name;
        std::vector<std::string> extra;
    };
    // The first case keeps the empty token its double blank produces. No "#" gives one part and
    // two give three, so both return nothing, while a lone "#" gives two empty parts and the
    // second becomes one empty token.
    const Case cases[] = {
        {"prefix#name:red mouseDown:1  speed:3", "red", {"mouseDown:1", "", "speed:3"}},
        {"#speed:2 name:x:y", "x", {"speed:2"}},
        {"name:red mouseDown:1", "", {}},
        {"a#name:red#b", "", {}},
        {"#", "", {""}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        BehaviourFields f = ParseDynamicFields(c.text);
        EXPECT_EQ(f.name, c.name) << c.text;
        EXPECT_EQ(f.extraFields, c.extra) << c.text;
    }
    EXPECT_EQ(ExtraField({"mouseDown:1", "speed:3"}, "speed"), "3");
    // The key is a prefix of the token but "y" stands where the colon is needed, so the fallback
    // comes back.
    EXPECT_EQ(ExtraField({"speedy:3"}, "speed", "1"), "1");
}

TEST(BehaviourDriver, AttachSetsTheBehaviourUpAndCallsNoHook) {
    Scene s;
    s.owner.fields = "x#name:lever frames:4";
    InitClass(s.owner, s.registry);
    ASSERT_TRUE(s.owner.customClass);
    EXPECT_EQ(s.owner.customClass->parentName, "W2_red");
    EXPECT_EQ(s.owner.customClass->parent, &s.owner);
    EXPECT_EQ(s.owner.customClass->name, "lever");
    EXPECT_EQ(s.owner.customClass->extraFields, (std::vector<std::string>{"frames:4"}));
    EXPECT_TRUE(s.journal.empty());
    // A name the registry does not know: the old behaviour is released before the lookup, so the
    // failed creation leaves the owner with none.
    s.owner.cls = "HO_Class";
    InitClass(s.owner, s.registry);  // replaces the behaviour: here by none
    EXPECT_FALSE(s.owner.customClass);
}

TEST(BehaviourDriver, HookOrderOfADrawnOwner) {
    Scene s;
    InitClass(s.owner, s.registry);
    // An event for another object sits between the two for this owner, to show that filtering
    // keeps the order and leaves it queued.
    s.queue.pending = {{"W2_red", "press"}, {"other", "x"}, {"W2_red", "release"}};
    EXPECT_EQ(s.frame(false), (Journal{"onEvent press", "onEvent release", "OnLevelLoaded", "move", "hitTest",
                                       "Update mState=0 scene=0", "share", "draw", "LateUpdate"}));
    EXPECT_EQ(s.queue.pending.size(), 1u);
    EXPECT_EQ(s.owner.useMouseEvents, 0);  // mDown is copied before the first update
    // A click: the first Update does not see it yet, the second does.
    s.owner.contact = MouseContact::Hit;
    EXPECT_EQ(s.frame(true), (Journal{"Update mState=0 scene=0", "move", "hitTest", "Update mState=1 scene=1", "share",
                                      "draw", "LateUpdate"}));
    EXPECT_EQ(s.owner.useMouseEvents, 1);
    // Same address, not just equal values: the owner must move with the behaviour's own vector.
    EXPECT_EQ(s.owner.sharedSpeed, &s.owner.customClass->speed);
    s.owner.contact = MouseContact::Over;
    s.frame(false);
    EXPECT_EQ(s.owner.customClass->mOver, 1);
    s.owner.reachTarget = true;
    // Index 2 follows "Update" and "move", as the movement step itself raises the hook.
    EXPECT_EQ(s.frame(false)[2], "OnTargetPos");
}

// A click anywhere in the scene reaches mStateScene once, in the second
// Update of its own frame: never in the first Update of the next frame,
// whether the owner is still drawn then or has been hidden (a behaviour
// counting presses would count one press twice).
TEST(BehaviourDriver, TheSceneClickFlagIsSeenOnceInTheFrameOfTheClick) {
    struct Case {
        const char* what;
        bool drawnAfterClick;
        Journal nextFrame;
    };
    const Case cases[] = {
        {"still drawn",
         true,
         {"Update mState=0 scene=0", "move", "hitTest", "Update mState=0 scene=0", "share", "draw", "LateUpdate"}},
        {"hidden", false, {"Update mState=0 scene=0"}},
    };
    for (const Case& c : cases) {
        Scene s;
        InitClass(s.owner, s.registry);
        s.frame(false);  // OnLevelLoaded
        // Index 3 is the second Update, after the first Update, "move" and "hitTest".
        ASSERT_EQ(s.frame(true)[3], "Update mState=0 scene=1") << c.what;
        s.owner.drawn = c.drawnAfterClick;
        EXPECT_EQ(s.frame(false), c.nextFrame) << c.what;
    }
    // A front object is never hit: nor does the scene's last click reach it.
    Scene s;
    InitClass(s.owner, s.registry);
    s.frame(false);
    // Leaves mStateScene at 1, which the front pass has to clear before its Update.
    s.frame(true);
    s.journal.clear();
    RunFrontObject(s.owner);
    EXPECT_EQ(s.journal, (Journal{"Update mState=0 scene=0", "move", "draw"}));
}

TEST(BehaviourDriver, HiddenOrDisabledOwnerGetsOnlyTheFirstUpdate) {
    Scene s;
    InitClass(s.owner, s.registry);
    s.owner.drawn = false;
    s.owner.contact = MouseContact::Hit;
    // The mouse test would answer Hit, but a hidden owner is never asked, so neither the click nor
    // the scene flag reaches the behaviour.
    EXPECT_EQ(s.frame(true), (Journal{"OnLevelLoaded"}));
    s.queue.pending = {{"W2_red", "open"}};
    EXPECT_EQ(s.frame(true), (Journal{"onEvent open", "Update mState=0 scene=0"}));
    EXPECT_EQ(s.owner.customClass->mState, 0);
}

TEST(BehaviourDriver, OwnerWithoutBehaviourStillMovesClicksAndDraws) {
    Scene s;
    s.owner.cls = "IO_Class";
    InitClass(s.owner, s.registry);
    s.owner.contact = MouseContact::Hit;
    s.queue.pending = {{"W2_red", "press"}};
    EXPECT_EQ(s.frame(true), (Journal{"move", "hitTest", "spriteClick", "draw"}));
    // The driver takes events only when a behaviour is attached, so the word is still pending.
    EXPECT_EQ(s.queue.pending.size(), 1u);  // class events wait for a behaviour
}

TEST(BehaviourDriver, FrontObjectsAndDetach) {
    Scene s;
    InitClass(s.owner, s.registry);
    s.journal.clear();
    RunFrontObject(s.owner);
    // The second pass gets Update instead, because the first cleared first_call.
    RunFrontObject(s.owner);
    EXPECT_EQ(s.journal, (Journal{"OnLevelLoaded", "move", "draw", "Update mState=0 scene=0", "move", "draw"}));
    // The front pass never shares motion, so a full scene frame is needed before there is a
    // reference for the detach to drop.
    s.frame(false);
    ASSERT_NE(s.owner.sharedSpeed, nullptr);
    s.journal.clear();
    DetachBehaviour(s.owner);
    EXPECT_EQ(s.journal, (Journal{"OnLevelEnded"}));
    EXPECT_FALSE(s.owner.customClass);
    EXPECT_EQ(s.owner.sharedSpeed, nullptr);  // no reference into the released behaviour
    DetachBehaviour(s.owner);                 // nothing attached: nothing happens
}

// The owner's own steps between the first update and the drawing run for
// every owner and may hide it for this frame.
TEST(BehaviourDriver, StepsBeforeDrawingMayHideTheOwner) {
    struct HidingOwner : TestOwner {
        using TestOwner::TestOwner;
        // TestOwner's journal reference is private, so this type needs its own pointer, set before
        // the first frame runs.
        Journal* j = nullptr;
        void beforeDrawing() override {
            j->push_back("before");
            drawn = false;
        }
    };
    Journal journal;
    BehaviourRegistry registry;
    registry.add("W2_Class", [&] { return std::make_unique<Probe>(journal); });
    Queue queue;
    HidingOwner owner(journal);
    owner.j = &journal;
    InitClass(owner, registry);
    RunSceneObject(owner, queue, true);
    // The hiding takes effect in the same frame, since isDrawn is asked after beforeDrawing: no
    // "move", no "hitTest" and no second Update follow.
    EXPECT_EQ(journal, (Journal{"OnLevelLoaded", "before"}));
    journal.clear();
    // nullptr selects the pointer overload, as it cannot bind to the registry reference.
    InitClass(owner, nullptr);  // no registry: the behaviour goes, none comes
    EXPECT_FALSE(owner.customClass);
    RunSceneObject(owner, queue, true);
    EXPECT_EQ(journal, (Journal{"before"}));
}

// Calls the hooks directly, without owner or driver, so mState is set by hand to play the part of
// a hit.
TEST(MFTemplate, WantsClicksAndConsumesThem) {
    MFTemplate t;
    t.OnLevelLoaded();
    EXPECT_EQ(t.mDown, 1);
    t.mState = 1;
    t.Update();
    EXPECT_EQ(t.mState, 0);
}

}  // namespace qm
