/*
 * Drives whole frames of the hotspot pass with a scripted mouse and checks what each one leaves
 * behind: hotspot state, notes, cursor shape, log lines and posts. A test adds hotspots, may put
 * an item in hand, then calls frameAt, which feeds the mouse through the shared frame object, runs
 * the pass once and moves the clock on. Posts and notes pile up through a test unless cleared, so
 * later expectations include the results of earlier frames.
 */
#include <gtest/gtest.h>

#include "logic/item_codes.h"
#include "logic/tests/interaction/rule_fixture.h"
#include "platform/random.h"
#include "platform/recording_graphics.h"
#include "scene/cursor.h"
#include "scene/hotspot_pass.h"

namespace qm::test {
namespace {

using Posts = std::vector<std::string>;

// Members are built in the order declared, so graphics, random, cursor and rules must stay above
// env, which gathers them, and env above pass. The clock, frame, lists and inventory come from the
// RuleFixture base and exist before all of these.
class HotspotPassTest : public ::testing::Test, public RuleFixture {
protected:
    HotspotPassTest() { lists.curScene.back = "H0"; }
    // One frame of the pass with the mouse at (x, y).
    void frameAt(float x, float y, bool click) {
        frame.mouseX = x;
        frame.mouseY = y;
        frame.mouseHit = click ? 1 : 0;
        // A click with an item in hand asks for its return before the pass runs. The pass has to
        // withdraw the request when the item is used or stays in hand, so a request still standing
        // afterwards means the click found no use for it.
        if (click && holder.isHolding) holder.requestReturn();
        pass.RenderSceneObjects();
        clock.advance(40);
    }

    RecordingGraphics graphics;
    Random random;
    CursorImages images;
    Cursor cursor{graphics, clock, frame, options, images, false};
    ItemCodes rules{ctx};
    HotspotEnv env{
        .base =
            {.graphics = graphics, .log = log, .clock = clock, .random = random, .frame = frame, .options = options},
        .scene = {.clicks = clicks,
                  .rules = rules,
                  .cursor = cursor,
                  .curScene = lists.curScene,
                  .progress = progress,
                  .inventory = &inventory,
                  .effects = &effects}};
    HotspotPass pass{env, lists, events, notes, holder, log};
};

// A press lasts for the whole hover. The second click finds the state still down and posts
// nothing, although the button was up in between. Leaving takes two frames, leave and then Non,
// after which a single frame with a click both enters and presses the door again.
TEST_F(HotspotPassTest, NavigationClickLoadsOnceUntilTheMouseLeaves) {
    auto door = addHotspot("door", "Navigation", "1001", 0, "H5");
    door->arrow = "Up";
    frameAt(150, 150, false);
    EXPECT_EQ(door->state, "enter");
    frameAt(150, 150, true);
    EXPECT_EQ(door->state, "down");
    EXPECT_EQ(pass.empty, 0);
    frameAt(150, 150, false);
    frameAt(150, 150, true);
    EXPECT_EQ(posted(), (Posts{"8|LOAD:H5|0"}));
    frameAt(500, 500, false);
    EXPECT_EQ(door->state, "leave");
    frameAt(500, 500, false);
    EXPECT_EQ(door->state, "Non");
    frameAt(150, 150, true);
    EXPECT_EQ(posted().size(), 2u);
}

// The closed bar's edge lies over the scene's way back: a click there opens
// the bar and must not also leave the room. So does a note the player reads.
TEST_F(HotspotPassTest, ClickTakenByTheItemBarOrANoteNeverReachesTheHotspotUnderIt) {
    addHotspot("back", "Navigation", "0", 0, "H0");
    bool noteShown = false;
    // Set after pass was built, so the note case holds only if the pass reads env itself and not
    // an earlier copy.
    env.sceneCovered = [&noteShown] { return noteShown; };
    for (bool* takenBy : {&inventory.barClicked, &noteShown}) {
        *takenBy = true;
        frameAt(150, 150, true);
        EXPECT_TRUE(posted().empty());
        EXPECT_NE(pass.empty, 0) << "nothing in the scene took the click";
        *takenBy = false;
        frameAt(150, 150, false);
    }
    frameAt(150, 150, true);
    EXPECT_EQ(posted(), (Posts{"8|LOAD:H0|0"}));
}

// The held code equals the hotspot's code, so the lock opens, finishes and uses up the key. Its
// entries are posted in list order, 1001:Unlock as kind 12 and H0_door_lock:hide as kind 13, and
// the rule for code 1000 adds TUT-sm last.
TEST_F(HotspotPassTest, HeldKeyOpensTheLockAndRunsItsEntries) {
    auto lock = addHotspot("lock", "Standard", "1000", 1, "1001:Unlock;H0_door_lock:hide");
    auto key = hold("1000");
    frameAt(150, 150, true);
    EXPECT_EQ(lock->locked, 0);
    EXPECT_EQ(lock->finished, 1);
    EXPECT_FALSE(holder.isHolding);
    EXPECT_FALSE(holder.returnRequested());
    EXPECT_TRUE(inventory.items.empty()) << "the key was used up";
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"SetFinished 1000 1 0"}));
    EXPECT_TRUE(log.saw("console: code=1000"));
    EXPECT_EQ(notes.texts, (std::vector<std::string>{" "}));
    EXPECT_EQ(posted(), (Posts{"12|1001>Unlock|0", "13|H0_door_lock:hide|0", "0|TUT-sm|3000"}));
    EXPECT_TRUE(log.saw("DoOnCode:1000    0"));
    EXPECT_TRUE(notes.keys.empty());
}

TEST_F(HotspotPassTest, WrongItemShowsNopOnceAndOnlyOnLockedStandardHotspots) {
    addHotspot("lock", "Standard", "1000", 1, "1001:Unlock");
    addHotspot("lock2", "Standard", "1005", 1, "", 120, 120, 180, 180);
    addHotspot("door", "Navigation", "1001", 1, "H5", 100, 100, 200, 200);
    hold("1028");
    frameAt(150, 150, true);
    EXPECT_EQ(notes.keys, (std::vector<std::string>{"NOP"}));
    EXPECT_TRUE(holder.isHolding);
    EXPECT_TRUE(holder.returnRequested()) << "the item will fly back";
    notes.keys.clear();
    // Leaves the door alone under the mouse, to show that a Navigation hotspot gives no NOP.
    lists.sceneHotspots.erase(lists.sceneHotspots.begin(), lists.sceneHotspots.begin() + 2);
    frameAt(150, 150, true);
    EXPECT_TRUE(notes.keys.empty()) << "no note on other hotspots";
}

// The held item has the plain code 1103 while the hotspots add a slot. Matching has to ignore the
// part after the colon, yet the Finish post must keep it: 1103:2 for the click at x 350, 1103:1
// for the one at x 150.
TEST_F(HotspotPassTest, SocketsTakeTheSameItemWithTheirSlot) {
    auto s1 = addHotspot("socket1", "Standard", "1103:1", 1, "");
    auto s2 = addHotspot("socket2", "Standard", "1103:2", 1, "", 300, 100, 400, 200);
    hold("1103", 2);
    frameAt(350, 150, true);
    EXPECT_EQ(s2->finished, 1);
    EXPECT_EQ(s1->finished, 0);
    holder.PickUp(inventory.items[0], {0, 0});
    frameAt(150, 150, true);
    EXPECT_EQ(s1->finished, 1);
    EXPECT_EQ(posted(), (Posts{"12|1103:2>Finish|0", "12|1103:1>Finish|0"}));
    EXPECT_EQ(vars.LoadInt("W4_fuseOn"), 2);
    EXPECT_TRUE(inventory.items.empty());
}

// The item fits, but its code check refuses the first two clicks. That must not count as a wrong
// item: the return request is withdrawn, no note appears and the hotspot stays locked until the
// third click.
TEST_F(HotspotPassTest, BroomStaysInHandForTwoWebs) {
    auto webs = addHotspot("webs", "Standard", "1028", 1, "");
    hold("1028");
    frameAt(150, 150, true);
    frameAt(150, 150, true);
    EXPECT_TRUE(holder.isHolding);
    EXPECT_FALSE(holder.returnRequested());
    EXPECT_EQ(webs->locked, 1);
    frameAt(150, 150, true);
    EXPECT_FALSE(holder.isHolding);
    EXPECT_EQ(webs->finished, 1);
    EXPECT_TRUE(notes.keys.empty());
}

TEST_F(HotspotPassTest, HoldingCallsHoverEveryFrameAndNeverEnters) {
    lists.curScene.sname = "H31";
    vars.SaveInt("H31_State", 0);
    auto spot = addHotspot("spot", "Standard", "1330", 1, "");
    hold("1330");
    frameAt(150, 150, false);
    // The hover rule sets IntState to 1 when the detector sounds. Putting it back to 0 gives the
    // second frame the same start, so a second sound proves that hover ran again.
    holder.item->IntState = 0;
    frameAt(150, 150, false);
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"PlaySnd detector", "PlaySnd detector"}));
    EXPECT_EQ(spot->state, "Non");
}

// The lock's txt entry gives its note while its 1001:Unlock is held back, so no kind 12 post
// appears. The locked shed gives a note too but does not reach the UL- rule, unlike the two
// Standard hotspots, whose rule receives the locked flag: 1 for 1000, 0 for 77.
TEST_F(HotspotPassTest, ClicksWithoutAnItem) {
    auto win = addHotspot("box", "OpenWindow", "W2-Lock", 0, "  W2;txtON:box_open  ");
    auto locked = addHotspot("lock", "Standard", "1000", 1, "txt:H0_locked;1001:Unlock", 300, 100, 400, 200);
    auto script = addHotspot("board", "Standard", "77", 0, "evn:enter;CloseWin", 500, 100, 600, 200);
    auto shed = addHotspot("shed", "OpenScene", "H9-Lock", 1, "H9;txt:H9_closed", 700, 100, 800, 200);
    frameAt(150, 150, true);
    EXPECT_EQ(win->extraFields, "W2;txtON:box_open");
    frameAt(350, 150, true);
    frameAt(550, 150, true);
    frameAt(750, 150, true);
    EXPECT_EQ(notes.keys, (std::vector<std::string>{"box_open", "H0_locked", "H9_closed"}));
    // The window's load is posted by the click and by the press (the scheduler
    // drops the repeat); the board's press hands its whole list to DoCommand,
    // which knows no such word.
    EXPECT_EQ(posted(), (Posts{"9|LOAD:W2|0", "9|LOAD:W2|0", "0|enter|0"}));
    EXPECT_TRUE(log.saw("DoOnCode:UL-1000    1"));
    EXPECT_TRUE(log.saw("DoOnCode:UL-77    0"));
    EXPECT_TRUE(log.saw("console: >>>> Error SO class: 'Standard' Script Error!"));
    EXPECT_FALSE(log.saw("UL-H9-Lock"));
    EXPECT_NE(shed->state, "down") << "a locked hotspot is not pressed";
}

// P1, the part after the colon, is what this locked exit loads once CheckCode accepts its code.
// The note comes on both clicks. The mouse stays put between them, so a refused click must leave
// the hotspot able to take the next one.
TEST_F(HotspotPassTest, LockedExitWithTargetAsksCheckCode) {
    addHotspot("up", "Navigation", "1100", 1, "H1:P1;txt:H1_needs");
    frameAt(150, 150, true);
    EXPECT_TRUE(posted().empty()) << "1100 refuses until the level is complete";
    progress.levelCompleted = true;
    frameAt(150, 150, true);
    EXPECT_EQ(posted(), (Posts{"9|LOAD:P1|0"}));
    EXPECT_EQ(notes.keys, (std::vector<std::string>{"H1_needs", "H1_needs"}));
}

// The item-code tables name the way up that waits for its level and the
// hotspot whose leaving puts the arrow back; the pass asks them.
TEST_F(HotspotPassTest, TheRuleTablesNameTheWayUpThatWaitsAndTheHotspotThatResetsThePointer) {
    struct Case {
        const char* code;
        bool levelCompleted;
        int cursorShape;
    };
    const Case ways[] = {
        {"1100", false, CURSOR_FROZEN},     // waits for its level
        {"1100", true, CURSOR_MAGNIFIER},   // ... which is done
        {"1101", false, CURSOR_MAGNIFIER},  // no table names it
    };
    for (const Case& c : ways) {
        SCOPED_TRACE(c.code);
        lists.sceneHotspots.clear();
        progress.levelCompleted = c.levelCompleted;
        auto up = addHotspot("up", "Navigation", c.code, 1, "H1:P1");
        up->arrow = "Up";
        // Lets the previous case's shape run out: it is held until 50 ms after its frame, and
        // frameAt has used only 40 of them.
        clock.advance(100);
        frameAt(150, 150, false);
        EXPECT_EQ(cursor.state, c.cursorShape);
    }

    struct Leave {
        const char* scene;
        const char* code;
        int cursorAfter;
    };
    // The leaving frame comes 40 ms after the hover, inside the 50 ms for which the hand is held.
    // The arrow therefore shows there only if a rule matches both scene and code, and the last two
    // rows each change one of them.
    const Leave leaves[] = {
        {"H18w", "1118", CURSOR_ARROW},
        {"H18", "1118", CURSOR_HAND},  // the same code elsewhere keeps the hand until it decays
        {"H18w", "1119", CURSOR_HAND},
    };
    for (const Leave& l : leaves) {
        SCOPED_TRACE(std::string(l.scene) + " " + l.code);
        lists.sceneHotspots.clear();
        lists.curScene.sname = l.scene;
        auto plank = addHotspot("plank", "Standard", l.code, 0, "");
        plank->handCursor = 1;
        clock.advance(100);
        frameAt(150, 150, false);
        ASSERT_EQ(cursor.state, CURSOR_HAND);
        frameAt(500, 500, false);
        ASSERT_EQ(plank->state, "leave");
        EXPECT_EQ(cursor.state, l.cursorAfter);
    }
}

TEST_F(HotspotPassTest, BlockedMenuOnlyHovers) {
    auto door = addHotspot("door", "Navigation", "1001", 0, "H5");
    clicks.block();
    frameAt(150, 150, true);
    EXPECT_EQ(door->state, "enter");
    EXPECT_TRUE(posted().empty());
}

// The pass puts the corners in order in the hotspot itself. The click at (200, 100) lies on the
// largest x and the smallest y at once, so it counts only if both bounds are inclusive.
TEST_F(HotspotPassTest, EdgesCountAndSwappedCornersAreNormalised) {
    auto a = addHotspot("a", "Navigation", "", 0, "H5", 200, 200, 100, 100);
    frameAt(200, 100, true);
    EXPECT_FLOAT_EQ(a->x0, 100);
    EXPECT_EQ(posted(), (Posts{"8|LOAD:H5|0"}));
}

TEST_F(HotspotPassTest, EmptyClickIsReported) {
    addHotspot("a", "Navigation", "", 0, "H5");
    frameAt(500, 500, true);
    EXPECT_EQ(pass.empty, 2);
    EXPECT_TRUE(log.saw("debug: Empty Click"));
}

TEST_F(HotspotPassTest, DebugRectanglesShowTheHoverAlpha) {
    frame.debug.DebugMode = 2;
    addHotspot("a", "OpenWindow", "", 0, "W2");
    frameAt(150, 150, false);
    ASSERT_EQ(graphics.callsOf(DrawCall::Kind::Rect).size(), 1u);
    const DrawCall r = graphics.callsOf(DrawCall::Kind::Rect)[0];
    EXPECT_FLOAT_EQ(r.alpha, 0.4f);
    EXPECT_FLOAT_EQ(r.colour.b, 255);
    EXPECT_FLOAT_EQ(r.w, 100);
    // The alpha set for the rectangle must not carry over to whatever is drawn next.
    EXPECT_FLOAT_EQ(graphics.alpha(), 1.0f);
}

TEST_F(HotspotPassTest, CursorShapesOverHotspots) {
    auto up = addHotspot("up", "Navigation", "", 0, "H5");
    up->arrow = "Up";
    frameAt(150, 150, false);
    EXPECT_EQ(cursor.state, CURSOR_UP);
    up->locked = 1;
    frameAt(150, 150, false);
    EXPECT_EQ(cursor.state, CURSOR_FROZEN);
    lists.sceneHotspots.clear();
    auto lock = addHotspot("lock", "Standard", "1000", 0, "");
    lock->handCursor = 1;
    frameAt(150, 150, false);
    EXPECT_EQ(cursor.state, CURSOR_HAND);
    // frameAt moved the clock by 40 after the pass, hence the subtraction: with the clock now at
    // 140, the pass ran at 100 and holds the hand until 150.
    EXPECT_EQ(frame.cursorTime, clock.millis() - 40 + 50);
}

// Starting with finished set separates the arrows: Up still shows its shape and puts the flag back
// to 0, while Left and Right change neither cursor nor flag.
TEST_F(HotspotPassTest, AnOpenWayUpAlwaysShowsItsArrowOtherArrowsOnlyUntilFinished) {
    struct Case {
        const char* arrow;
        int cursorShape;
        int finishedAfter;
    };
    const Case cases[] = {
        {"Up", CURSOR_UP, 0},       // marked not finished again
        {"Left", CURSOR_ARROW, 1},  // no change once finished
        {"Right", CURSOR_ARROW, 1},
    };
    for (const Case& c : cases) {
        lists.sceneHotspots.clear();
        cursor.state = CURSOR_ARROW;
        auto way = addHotspot("way", "Navigation", "", 0, "H5");
        way->arrow = c.arrow;
        way->finished = 1;
        clock.advance(100);
        frameAt(150, 150, false);
        EXPECT_EQ(cursor.state, c.cursorShape) << c.arrow;
        EXPECT_EQ(way->finished, c.finishedAfter) << c.arrow;
    }
}

// A line marks a change of state, not a frame, so a repeated hover or click is silent. So is the
// last step, where the state goes from leave to Non.
TEST_F(HotspotPassTest, HoverStateChangesAreWrittenToTheDebugOutput) {
    addHotspot("door", "Navigation", "1001", 0, "H5");
    struct Step {
        float x;
        bool click;
        const char* line;
    };  // "" for no line
    const Step steps[] = {
        {150, false, "MouseEnter"}, {150, false, ""}, {150, true, "MouseDown"}, {150, true, ""},
        {500, false, "MouseLeave"}, {500, false, ""},
    };
    for (const Step& s : steps) {
        log.clearRecent();
        frameAt(s.x, 150, s.click);
        std::vector<std::string> lines;
        for (const std::string& l : log.recent())
            for (const char* w : {"MouseEnter", "MouseDown", "MouseLeave"})
                if (l == std::string("debug: ") + w) lines.push_back(w);
        EXPECT_EQ(lines, s.line[0] ? std::vector<std::string>{s.line} : std::vector<std::string>{})
            << s.x << (s.click ? " click" : "");
    }
}

}  // namespace
}  // namespace qm::test
