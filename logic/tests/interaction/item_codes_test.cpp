/*
 * Calls the item-code rules directly, without a pass or a mouse, and checks what they return and
 * record. The code string picks the rule: a part after a colon is a slot, and in DoOnCode the
 * prefixes UL- and HIT- have rows of their own. Rules remember progress in the saved variables, so
 * several tests call one code repeatedly to see the answer change. Effects on other hotspots are
 * posted and read through posted(), while Process_SceneObject_Event applies such an event to a
 * hotspot.
 */
#include <gtest/gtest.h>

#include "logic/item_codes.h"
#include "logic/tests/interaction/rule_fixture.h"

namespace qm::test {
namespace {

using Posts = std::vector<std::string>;

class ItemCodesTest : public ::testing::Test, public RuleFixture {};

// A code that no rule refuses passes, and that includes unknown ones. 1100 follows levelCompleted,
// and none of these questions posts anything.
TEST_F(ItemCodesTest, CheckCodeBuiltInStepsAndUnknownCodes) {
    EXPECT_TRUE(CheckCode(ctx, "O-"));
    EXPECT_FALSE(CheckCode(ctx, "1100"));  // level not completed
    progress.levelCompleted = true;
    EXPECT_TRUE(CheckCode(ctx, "1100"));
    EXPECT_TRUE(CheckCode(ctx, "no-such-code"));
    EXPECT_TRUE(CheckCode(ctx, "1103:1"));
    EXPECT_TRUE(posted().empty());
}

// Asking has a side effect: each refused call also adds a note.
TEST_F(ItemCodesTest, CheckCodeRefusesUntilTheVariableIsSet) {
    EXPECT_FALSE(CheckCode(ctx, "1315"));
    EXPECT_FALSE(CheckCode(ctx, "Final-Lock"));
    EXPECT_EQ(notes.keys, (std::vector<std::string>{"H41_NoTarget", "H41_fire"}));
    vars.SaveInt("P11_Decoded", 1);
    vars.SaveInt("P11_FireOff", 1);
    EXPECT_TRUE(CheckCode(ctx, "1315"));
    EXPECT_TRUE(CheckCode(ctx, "Final-Lock"));
}

// The first two calls return false, count up H5_Web_cnt and cancel the pending return, so the
// caller neither uses up the broom nor sends it back. The third returns true and posts the end of
// the job: three webs hidden, 1041 and 1042 unlocked, 1028 finished. The broom sound belongs to
// the first two sweeps only.
TEST_F(ItemCodesTest, BroomSweepsTwoWebsInHandAndIsUsedUpOnTheThird) {
    for (int sweep = 1; sweep <= 2; ++sweep) {
        holder.requestReturn();
        EXPECT_FALSE(CheckCode(ctx, "1028")) << sweep;
        EXPECT_FALSE(holder.returnRequested()) << "the broom stays in hand";
        EXPECT_EQ(vars.LoadInt("H5_Web_cnt"), sweep);
    }
    holder.requestReturn();
    EXPECT_TRUE(CheckCode(ctx, "1028"));
    EXPECT_EQ(vars.LoadInt("H5_Web_End"), 1);
    EXPECT_EQ(posted(), (Posts{"13|H5_cobweb_1:hide|0", "13|H5_cobweb_2:hide|0", "13|H5_cobweb_3:hide|0",
                               "12|1041>Unlock|0", "12|1042>Unlock|0", "12|1028>Finish|0"}));
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"PlaySnd broom", "PlaySnd broom"}));
}

// The slot is cut off for the log line and for finding the rule, but kept in the Finish post so
// that the right socket is finished. W4_fuseOn stands at 2 once both slots are filled.
TEST_F(ItemCodesTest, DoOnCodeLogsAndPassesTheSlot) {
    DoOnCode(ctx, "1103:2", 0);
    DoOnCode(ctx, "1103:1", 0);
    EXPECT_TRUE(log.saw("DoOnCode:1103    0"));
    EXPECT_EQ(vars.LoadInt("W4_fuseOn"), 2);
    EXPECT_EQ(posted(), (Posts{"12|1103:2>Finish|0", "12|1103:1>Finish|0"}));
    DoOnCode(ctx, "UL-1000", 1);
    EXPECT_TRUE(log.saw("DoOnCode:UL-1000    1"));
}

// The rule moves H18_State to 1 from its unset start, but must not pull a later state such as 4
// back to 1.
TEST_F(ItemCodesTest, TheSickleFreesTheReelOnceAndKeepsAWoundReelAsItIs) {
    DoOnCode(ctx, "1092", 0);
    EXPECT_EQ(vars.LoadInt("H18_State"), 1);
    EXPECT_EQ(posted(), (Posts{"13|H18_lash:hide|0"}));
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"PlaySnd rope"}));
    vars.SaveInt("H18_State", 4);
    DoOnCode(ctx, "1092", 0);
    EXPECT_EQ(vars.LoadInt("H18_State"), 4);
}

TEST_F(ItemCodesTest, DoOnCodeRowsOfTheFrontDoor) {
    tutorials.Load("UseItem");
    DoOnCode(ctx, "1000", 0);
    EXPECT_EQ(tutorials.step, "Null");
    EXPECT_EQ(controls.calls, (std::vector<std::string>{"movePointer 570 500"}));
    DoOnCode(ctx, "HIT-1001", 0);
    // TUT-sm was posted by code 1000 above; HIT-1001 adds only the door.
    EXPECT_EQ(posted(), (Posts{"0|TUT-sm|3000", "13|H0_main_door_open:show|0"}));
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"PlaySnd LockDoor"}));
}

TEST_F(ItemCodesTest, BulbRowsOfTheDarkRoom) {
    DoOnCode(ctx, "UL-1016", 1);
    EXPECT_EQ(notes.keys, (std::vector<std::string>{"H20_bulb"}));
    DoOnCode(ctx, "1016", 0);
    // No hotspot exists in this test, so the silence has to come from something the 1016 rule
    // itself remembered, not from a hotspot's finished flag.
    DoOnCode(ctx, "UL-1016", 1);
    EXPECT_EQ(notes.keys.size(), 1u) << "no note once the bulb is in";
    EXPECT_EQ(posted(), (Posts{"12|1016>Finish|0", "12|H20w-Lock>Unlock|2500", "12|H19-Lock>Unlock|2500"}));
}

struct EntryCase {
    const char* entry;
    bool fromClick;
    Posts posts;
    std::vector<std::string> notes;
};

class ActionEntryTest : public ::testing::TestWithParam<EntryCase> {};

// Each case builds its own fixture, so no variable or post passes from one row to the next. The
// back scene is set because entries with a third field load it.
TEST_P(ActionEntryTest, RunsTheFirstMatchingRule) {
    RuleFixture f;
    f.lists.curScene.back = "H0";
    RunActionEntry(f.ctx, GetParam().entry, GetParam().fromClick);
    EXPECT_EQ(f.posted(), GetParam().posts);
    EXPECT_EQ(f.notes.keys, GetParam().notes);
}

// Fields are split at colons. In 1001:Unlock:x:2000 the first two become the kind 12 post, the
// third asks to load the back scene H0, and the fourth becomes the last part of that LOAD post;
// without it the part is 0, and a fifth field drops the load. The evn and txt prefixes match in
// either case. A txt note needs a click, while txtON speaks both ways. 0:Unlock does not count as
// a code and goes out unchanged as kind 13.
INSTANTIATE_TEST_SUITE_P(
    Entries, ActionEntryTest,
    ::testing::Values(EntryCase{"1001:Unlock", false, {"12|1001>Unlock|0"}, {}},
                      EntryCase{"1001:Unlock:x", false, {"12|1001>Unlock|0", "9|LOAD:H0|0"}, {}},
                      EntryCase{"1001:Unlock:x:2000", false, {"12|1001>Unlock|0", "9|LOAD:H0|2000"}, {}},
                      EntryCase{"1001:Unlock:x:2000:y", false, {"12|1001>Unlock|0"}, {}},
                      EntryCase{"EVN:W2_Done", true, {"0|W2_Done|0"}, {}},
                      EntryCase{"evn:FireOn", true, {"0|FireOn|0"}, {}},
                      EntryCase{"TXT:H0_note", true, {}, {"H0_note"}},
                      // The locked hotspot's note is not given by the item that opens it.
                      EntryCase{"txt:H5_webs", false, {}, {}}, EntryCase{"txtON:H5_swept", false, {}, {"H5_swept"}},
                      EntryCase{"txtON:H0_open", true, {}, {"H0_open"}},
                      EntryCase{"H25_note:playAnim:run", true, {"13|H25_note:playAnim:run|0"}, {}},
                      EntryCase{"0:Unlock", true, {"13|0:Unlock|0"}, {}}, EntryCase{"CloseWin", true, {}, {}},
                      EntryCase{"CloseWin", false, {}, {}}));

TEST_F(ItemCodesTest, EntryWithoutColonIsReportedOnlyFromAClick) {
    RunActionEntry(ctx, "CloseWin", false);
    EXPECT_FALSE(log.saw(">>>> Error SO class: 'Standard' Script Error!"));
    RunActionEntry(ctx, "CloseWin", true);
    EXPECT_TRUE(log.saw("console: >>>> Error SO class: 'Standard' Script Error!"));
}

// With no back scene there is nothing to load, so the third field is ignored and the unlock still
// goes out.
TEST_F(ItemCodesTest, LeavingEntryWithoutBackSceneOnlyUnlocks) {
    lists.curScene.back.clear();
    RunActionEntry(ctx, "1001:Unlock:x", false);
    EXPECT_EQ(posted(), (Posts{"12|1001>Unlock|0"}));
}

// The two hotspots share a name and code, and an event sent to the second must also reach the
// first. The events then run in a set order: Lock comes before Finish so that the later Unlock has
// a closed, finished hotspot to leave alone.
TEST_F(ItemCodesTest, CodeEventsUnlockLockFinishAndSetClass) {
    auto lock = addHotspot("shed", "OpenScene", "H9-Lock", 1, "H9");
    auto twin = addHotspot("shed", "OpenScene", "H9-Lock", 1, "H9");
    Process_SceneObject_Event(ctx, *twin, CODE_EVENT, "Unlock", "H9-Lock");
    EXPECT_EQ(twin->locked, 0);
    EXPECT_EQ(lock->locked, 0) << "the first hotspot of the same name follows";
    ASSERT_EQ(effects.created.size(), 1u) << "a -Lock gets its highlight";
    // Drops the calls made for the twin, so the list checked below starts with the second Unlock.
    progress.calls.clear();
    Process_SceneObject_Event(ctx, *lock, CODE_EVENT, "Unlock", "H9-Lock");
    EXPECT_TRUE(log.saw("DoOnCode:HIT-H9-Lock    0"));

    Process_SceneObject_Event(ctx, *lock, CODE_EVENT, "Lock", "H9-Lock");
    EXPECT_EQ(lock->locked, 1);
    // Element 1 is the highlight made by the second Unlock; locking again has to remove it.
    EXPECT_TRUE(effects.created[1]->destroyed);
    Process_SceneObject_Event(ctx, *lock, CODE_EVENT, "SetClass:OpenWindow", "H9-Lock");
    EXPECT_EQ(lock->class_, HotspotClass::OpenWindow);
    Process_SceneObject_Event(ctx, *lock, CODE_EVENT, "SetClass:Window", "H9-Lock");
    EXPECT_EQ(lock->class_, HotspotClass::Unknown);
    EXPECT_TRUE(log.saw("SetClass: unknown hotspot class \"Window\" for " + lock->name));
    Process_SceneObject_Event(ctx, *lock, CODE_EVENT, "Finish", "H9-Lock");
    EXPECT_EQ(lock->finished, 1);
    EXPECT_EQ(progress.calls,
              (std::vector<std::string>{"setLocked H9-Lock 0", "setLocked H9-Lock 1", "SetFinished H9-Lock 1 1"}));

    log.clearRecent();
    Process_SceneObject_Event(ctx, *lock, CODE_EVENT, "Unlock", "H9-Lock");
    EXPECT_EQ(lock->locked, 1) << "a finished hotspot never reopens";
    EXPECT_FALSE(log.saw("HIT-H9-Lock"));
    Process_SceneObject_Event(ctx, *lock, MOUSE_HIT_EVENT, "Unlock", "H9-Lock");
    EXPECT_EQ(lock->locked, 1) << "only code events act";
}

// The last argument is the locked flag, and normally 0 allows the hand. Code 1331 goes by W3_State
// instead: allowed while locked at first, refused even when unlocked once the variable is 1.
TEST_F(ItemCodesTest, HandCursorFollowsTheLockExceptForTheCellarWheel) {
    EXPECT_TRUE(HandCursorAllowed(ctx, "1000", 0));
    EXPECT_FALSE(HandCursorAllowed(ctx, "1000", 1));
    EXPECT_TRUE(HandCursorAllowed(ctx, "1331", 1));
    vars.SaveInt("W3_State", 1);
    EXPECT_FALSE(HandCursorAllowed(ctx, "1331", 0));
}

// Each hover moves the tutorial one step: stage 1 to 2 moves the pointer, 2 to 3 loads Walk, and
// the third call posts TUT-Morphing.
TEST_F(ItemCodesTest, DoorHoverWalksTheTutorialOnce) {
    state.tutorialStage = 1;
    OnCodeHover(ctx, "1001", 0, 1);
    EXPECT_EQ(state.tutorialStage, 2);
    EXPECT_EQ(controls.calls, (std::vector<std::string>{"movePointer 570 500"}));
    OnCodeHover(ctx, "1001", 0, 1);
    EXPECT_EQ(state.tutorialStage, 3);
    EXPECT_EQ(tutorials.step, "Walk");
    OnCodeHover(ctx, "1001", 0, 1);
    EXPECT_EQ(posted(), (Posts{"0|TUT-Morphing|0"}));
}

TEST_F(ItemCodesTest, HoverIsSilentWhileBlockedOrHoldingOutsideTheDetectorRoom) {
    clicks.block();
    OnCodeHover(ctx, "1136", 0, 0);
    clicks.unblock();
    hold("1000");
    OnCodeHover(ctx, "1136", 1, 0);
    EXPECT_TRUE(notes.keys.empty());
    holder.Release();
    OnCodeHover(ctx, "1136", 0, 0);
    EXPECT_EQ(notes.keys, (std::vector<std::string>{"H20_dark"}));
}

// The slot is compared with H31_State, here 2, so 1330:1 stays silent and 1330:2 sounds and marks
// the held item.
TEST_F(ItemCodesTest, DetectorHoverReactsOnlyAtItsSlot) {
    lists.curScene.sname = "H31";
    vars.SaveInt("H31_State", 2);
    auto item = hold("1330");
    OnCodeHover(ctx, "1330:1", 1, 1);
    EXPECT_TRUE(sound.calls.empty());
    OnCodeHover(ctx, "1330:2", 1, 1);
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"PlaySnd detector"}));
    EXPECT_EQ(item->IntState, 1);
}

TEST_F(ItemCodesTest, CupboardHoverNeedsAReadyHand) {
    OnCodeHover(ctx, "H7-Lock", 0, 1);
    EXPECT_TRUE(notes.keys.empty());
    holder.Update();  // nothing held for a while: ready
    OnCodeHover(ctx, "H7-Lock", 0, 1);
    vars.SaveInt("H6_Cupboard", 1);
    OnCodeHover(ctx, "H7-Lock", 0, 1);
    // The hover before Update adds nothing. The two after it leave one keyed note and one plain
    // text, so H6_Cupboard switches the reply.
    EXPECT_EQ(notes.keys, (std::vector<std::string>{"H6_CupBoard"}));
    EXPECT_EQ(notes.texts, (std::vector<std::string>{"I don't need anything right now, but I can come back later."}));
}

// A true result does not mean that nothing happened: pressing 1161 is allowed both times, yet it
// leaves notes and loads H14w3.
TEST_F(ItemCodesTest, PressRules) {
    EXPECT_TRUE(CanPressCode(ctx, "1161"));
    vars.SaveInt("BoatActive", 1);
    EXPECT_TRUE(CanPressCode(ctx, "1161"));
    EXPECT_EQ(notes.keys, (std::vector<std::string>{"H14_Boat", "H14_BoatPaddle"}));
    EXPECT_EQ(posted(), (Posts{"9|LOAD:H14w3|0"}));
    EXPECT_TRUE(CanPressCode(ctx, "H15-Lock"));
    EXPECT_TRUE(CanPressCode(ctx, "anything"));
}

// The first press is refused because it starts the event and posts a Lock for the same hotspot.
// The second is allowed and must not start it again.
TEST_F(ItemCodesTest, TheFirstPressOnH42OpensTheFloorOfH43Once) {
    EXPECT_FALSE(CanPressCode(ctx, "H42-Lock"));
    EXPECT_EQ(controls.calls, (std::vector<std::string>{"startH43"}));
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"PlaySnd scary1"}));
    EXPECT_EQ(posted(), (Posts{"12|H42-Lock>Lock|0"}));
    EXPECT_TRUE(CanPressCode(ctx, "H42-Lock"));
    EXPECT_EQ(controls.calls.size(), 1u) << "started once";
}

// With two in the stack, the first use lowers cnt to 1, leaves the item's lock at 0 and keeps it
// in the inventory; the second removes it.
TEST_F(ItemCodesTest, ConsumingAStack) {
    auto item = hold("1028", 2);
    ConsumeHeldItem(ctx, item);
    EXPECT_EQ(item->cnt, 1);
    EXPECT_EQ(item->lock, 0);
    EXPECT_EQ(inventory.items.size(), 1u);
    ConsumeHeldItem(ctx, item);
    EXPECT_TRUE(inventory.items.empty());
}

TEST_F(ItemCodesTest, PressingByClass) {
    auto nav = addHotspot("door", "Navigation", "1001", 0, "H5;txt:x");
    auto win = addHotspot("box", "OpenWindow", "W2-Lock", 0, "W2");
    // The trailing underscore keeps the name apart from namespace std.
    auto std_ = addHotspot("play", "Standard", "", 0, "play");
    // Any state but down must not load: enter writes the log line and posts nothing. With down,
    // Navigation loads H5, the first entry of its list, as kind 8, and OpenWindow uses kind 9.
    PressHotspot(ctx, *nav, "enter");
    EXPECT_TRUE(posted().empty());
    EXPECT_TRUE(log.saw("Navigation - H5;txt:x"));
    PressHotspot(ctx, *nav, "down");
    PressHotspot(ctx, *win, "down");
    PressHotspot(ctx, *std_, "down");
    EXPECT_EQ(posted(), (Posts{"8|LOAD:H5|0", "9|LOAD:W2|0", "8|LOAD:H0|0"}));
}

}  // namespace
}  // namespace qm::test
