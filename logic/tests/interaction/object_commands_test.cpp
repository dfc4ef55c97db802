/*
 * Checks the text commands sent to a single scene object. On_BO_Event takes a verb with arguments
 * after colons, changes the sprite, and passes on what others must know: visibility to the
 * progress recorder, picked-up items to the shared PickupState, hints to the hint recorder.
 * Malformed commands must log an error and leave the sprite as it was.
 */
#include <gtest/gtest.h>

#include "logic/object_commands.h"
#include "logic/tests/interaction/rule_fixture.h"
#include "scene/sprite.h"

namespace qm::test {
namespace {

class ObjectCommandsTest : public ::testing::Test, public RuleFixture {
protected:
    // The start values serve as the baseline for later checks: position 100, 200 for moves, and a
    // colour whose first three numbers differ, so that a lost or swapped channel shows.
    ObjectCommandsTest() {
        sprite = std::make_shared<Sprite>();
        sprite->name = "H18_Sack3";
        sprite->position = {100, 200};
        sprite->imageMap.blendColor = "0.5 0.6 0.7 1.0";
        lists.sceneObjects.push_back(sprite);
    }
    void run(const std::string& text) { On_BO_Event(octx, *sprite, text); }

    std::shared_ptr<Sprite> sprite;
    PickupState pickup;
    // Built from references to ctx and pickup, so it is declared after pickup.
    ObjectCommandContext octx{ctx, pickup};
};

TEST_F(ObjectCommandsTest, VisibilityIsRecordedForRestorableObjects) {
    run("hide");
    EXPECT_EQ(sprite->visible, 0);
    run("show");
    EXPECT_EQ(sprite->visible, 1);
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"setRO_Item H18_Sack3 0", "setRO_Item H18_Sack3 1"}));
    run("Hide");
    EXPECT_EQ(sprite->visible, 1) << "verbs are case-sensitive";
}

TEST_F(ObjectCommandsTest, ShowingAReceivedItemBlocksInputAndQueuesItOnce) {
    sprite->class_ = "IO_Class";
    sprite->receiver = 1;
    sprite->code = "1018";
    Sprite window;
    lists.itemWindow = &window;
    window.visible = 0;
    run("show");
    // Repeating the command must not queue the item again, or the player would see it arrive
    // twice.
    run("show");
    EXPECT_TRUE(clicks.blocked());
    EXPECT_EQ(pickup.flyingItems.size(), 1u);
    EXPECT_EQ(pickup.receivedItem, sprite.get());
    EXPECT_EQ(window.visible, 1);
}

TEST_F(ObjectCommandsTest, GiveStartsOnePickUpOfAnItemNotYetTaken) {
    run("give");
    EXPECT_EQ(sprite->state, 1);
    run("give");
    EXPECT_EQ(pickup.flyingItems.size(), 1u);
    // State and queue are put back by hand, so the record of the item as taken is the only thing
    // left to refuse the last give.
    sprite->state = 0;
    pickup.flyingItems.clear();
    progress.taken["H18_Sack3"] = 1;
    run("give");
    EXPECT_EQ(sprite->state, 0);
    EXPECT_TRUE(pickup.flyingItems.empty());
}

TEST_F(ObjectCommandsTest, AlphaEditsKeepTheColour) {
    run("alpha_off");
    // Only the fourth number of the colour text changes. The checks compare text, so 0 and 1.0
    // must be written exactly this way.
    EXPECT_EQ(sprite->imageMap.blendColor, "0.5 0.6 0.7 0");
    run("alpha_on");
    EXPECT_EQ(sprite->imageMap.blendColor, "0.5 0.6 0.7 1.0");
    run("SetAlpha:0.8");
    EXPECT_EQ(sprite->imageMap.blendColor, "0.5 0.6 0.7 0.8");
    // The bare verb alpha takes its value from this variable and not from an argument.
    vars.SaveFloat("H5a_Alpha", 0.25f);
    run("alpha");
    EXPECT_EQ(sprite->imageMap.blendColor, "0.5 0.6 0.7 0.25");
    sprite->imageMap.blendColor = "";
    run("SetAlpha:0.5");
    EXPECT_EQ(sprite->imageMap.blendColor, "1.0 1.0 1.0 0.5") << "a broken colour reads as white";
}

TEST_F(ObjectCommandsTest, MovementAndRotation) {
    // The four numbers are speed x, speed y, offset x and offset y. The target is relative to the
    // position: 200 - 95 = 105, with x staying at 100.
    run("move:0,0.05,0,-95");
    EXPECT_FLOAT_EQ(sprite->speed().y, 0.05f);
    EXPECT_FLOAT_EQ(sprite->target().x, 100);
    EXPECT_FLOAT_EQ(sprite->target().y, 105);
    run("setPos:10,20");
    EXPECT_FLOAT_EQ(sprite->position.x, 10);
    EXPECT_FLOAT_EQ(sprite->position.y, 20);
    run("rotate:INF:5");
    EXPECT_FLOAT_EQ(sprite->autoRotation, 5);
    // A speed of 0 is how an endless rotation is stopped.
    run("rotate:INF:0");
    EXPECT_FLOAT_EQ(sprite->autoRotation, 0);
    run("rotate:360:3");
    EXPECT_FLOAT_EQ(sprite->rotTarget, 360);
    EXPECT_FLOAT_EQ(sprite->rotSpeed, 3);
    run("SetAngle:45");
    EXPECT_FLOAT_EQ(sprite->rotation, 45);
}

TEST_F(ObjectCommandsTest, BadArgumentsChangeNothing) {
    const Vec2 target = sprite->target();
    run("move:0,0.05,0");
    EXPECT_TRUE(log.saw("Error - On_BO_Event - Object > H18_Sack3 move: hast to receive 4 params"));
    EXPECT_FLOAT_EQ(sprite->speed().y, 0);
    EXPECT_FLOAT_EQ(sprite->target().y, target.y);
    for (const char* bad : {"setPos:10", "rotate:INF", "SetAngle", "SetAlpha", "playAnim", "SetClass", "updateRO:1"}) {
        run(bad);
    }
    EXPECT_FLOAT_EQ(sprite->position.x, 100);
    EXPECT_EQ(sprite->imageMap.blendColor, "0.5 0.6 0.7 1.0");
    EXPECT_EQ(sprite->imageMap.currAnim, "root");
    EXPECT_TRUE(progress.calls.empty());
    // One error for the short move and one for each of the seven commands in the loop, 8 in all,
    // so none of them fails silently or logs twice.
    EXPECT_EQ(log.count("Error - On_BO_Event - Object > H18_Sack3"), 8u);
}

TEST_F(ObjectCommandsTest, OtherVerbs) {
    run("disable");
    EXPECT_EQ(sprite->enabled, 0);
    run("enable");
    EXPECT_EQ(sprite->enabled, 1);
    run("playAnim:run");
    EXPECT_EQ(sprite->imageMap.currAnim, "run");
    run("SetClass:IO_Class:1018");
    EXPECT_EQ(sprite->class_, "IO_Class");
    EXPECT_EQ(sprite->code, "1018");
    run("SetClass:HO_Class");  // no code: the class changes, the code stays, and the log says so
    EXPECT_EQ(sprite->class_, "HO_Class");
    EXPECT_EQ(sprite->code, "1018");
    EXPECT_TRUE(log.saw("Error - On_BO_Event - Object > H18_Sack3 SetClass: needs a code; the code is kept"));
    run("hint");
    EXPECT_EQ(hints.shown, (std::vector<std::string>{"H18_Sack3"}));
    // Commas and spaces both separate the three values.
    run("updateRO:1,55.5 66");
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"updateROItem H18_Sack3 1 55.5 66"}));
    run("stop");
    run("Unlock");
    // This verb and the two before it must at least leave the object visible.
    run("dance");
    EXPECT_EQ(sprite->visible, 1);
}

}  // namespace
}  // namespace qm::test
