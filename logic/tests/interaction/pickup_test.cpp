/*
 * Drives the pickup rules with sprites in a faked scene and checks what they leave behind: the
 * scene lists, the inventory, saved variables, sounds and pending events. Most tests put a sprite
 * into the scene, set its state to 1 as a click would, and let run() advance the virtual clock and
 * call PickupStep frame by frame. Others enter the rules directly at an item's arrival or at the
 * end of a scene. Posted events are read from the pending list; the tests do not run them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "logic/pickup.h"
#include "logic/tests/interaction/rule_fixture.h"
#include "platform/random.h"
#include "scene/sprite.h"

namespace qm::test {
namespace {

// RuleFixture supplies the fakes and, being a base, is built before the members below, so pc can
// be made from its ctx.
class PickupTest : public ::testing::Test, public RuleFixture {
protected:
    // The scene to return to; the tests of a finished scene expect it in LOAD:H0.
    PickupTest() { lists.curScene.back = "H0"; }

    // Makes a clickable sprite and appends it to the scene list, whose last entry is drawn on top.
    // The uID comes from the counter the hotspots use too, so ids do not clash.
    std::shared_ptr<Sprite> addSprite(const std::string& name, const std::string& cls, Vec2 at,
                                      const std::string& code = "") {
        auto s = std::make_shared<Sprite>();
        s->name = name;
        s->class_ = cls;
        s->code = code;
        s->position = at;
        s->useMouseEvents = 1;
        s->uID = lists.nextId();
        lists.sceneObjects.push_back(s);
        return s;
    }
    // Steps every scene and front object for a while, as the frame does.
    void run(int ms) {
        // Whole steps of 16 ms until ms is covered: run(20) makes two and moves the clock 32 ms,
        // run(4000) makes 250.
        for (int t = 0; t < ms; t += 16) {
            clock.advance(16);
            // A copy of both lists, since a step may move a sprite to the front list or drop it.
            // The copied pointers keep a dropped sprite alive until the frame ends, and one that
            // changes lists is still stepped once.
            auto all = lists.sceneObjects;
            all.insert(all.end(), lists.frontObjects.begin(), lists.frontObjects.end());
            for (const auto& s : all) PickupStep(pc, *s);
        }
    }
    // Compares pointers, so another sprite of the same name does not count.
    bool listed(const std::vector<std::shared_ptr<Sprite>>& list, const std::shared_ptr<Sprite>& s) const {
        return std::find(list.begin(), list.end(), s) != list.end();
    }
    // Compares whole recorded lines, so the call has to be given with its prefix, as in "PlaySnd
    // sucess".
    int soundCount(const std::string& call) const {
        return static_cast<int>(std::count(sound.calls.begin(), sound.calls.end(), call));
    }

    Random random{7};
    PickupState pickup;
    PickupContext pc{ctx, pickup, random};
};

TEST_F(PickupTest, FindingTheLastHiddenObjectCompletesTheScene) {
    lists.curScene.name = lists.curScene.sname = "H9";
    // Two objects to find: the lantern leaves one over, and the shoe is the last.
    inventory.toFind = {{"Lantern", 1}, {"Horseshoe", 1}};
    auto lantern = addSprite("Lantern", "HO_Class", {300, 300});
    auto shoe = addSprite("Horseshoe", "HO_Class", {500, 600});
    // The reward waits in the scene under the name that the show and give events address.
    auto broom = addSprite("H9_broom_item", "IO_Class", {1100, 520}, "1028");

    lantern->state = 1;
    run(50);
    EXPECT_EQ(lists.sceneObjects.back(), lantern) << "a found object is drawn on top";
    EXPECT_EQ(lantern->useMouseEvents, 0);
    EXPECT_EQ(pickup.lastHintTarget, "Lantern");
    EXPECT_FALSE(clicks.blocked());
    lantern->state = 1;  // a second click on it
    run(20);
    EXPECT_EQ(pickup.flyingItems.size(), 1u) << "listed once";
    run(4000);
    EXPECT_FALSE(listed(lists.sceneObjects, lantern));
    EXPECT_TRUE(pickup.flyingItems.empty());
    EXPECT_EQ(inventory.itemsLeftToFind(), 1);
    EXPECT_TRUE(events.EVENT_LIST().empty()) << "not finished yet";
    EXPECT_FALSE(effects.created.empty()) << "the pick effect";
    // It fades out on its own rather than vanishing at once.
    EXPECT_FALSE(effects.created[0]->destroyed);
    EXPECT_GT(effects.created[0]->fadeOutMs, 0);
    EXPECT_EQ(effects.created[0]->amount, 0.0f);

    shoe->state = 1;
    run(20);
    EXPECT_TRUE(clicks.blocked()) << "the last object blocks input at once";
    run(4000);
    // The reward is shown at once and given after 2 s, the message stays for 4 s, the lock is
    // finished at once and the way back loads after 3 s.
    EXPECT_EQ(posted(), (std::vector<std::string>{"13|H9_broom_item:show|0", "13|H9_broom_item:give|2000",
                                                  "13|H2_msgBoxSM:show|0", "13|H2_msgBoxSM:hide|4000",
                                                  "12|H9-Lock>Finish|0", "8|LOAD:H0|3000"}));
    EXPECT_TRUE(progress.levelCompleted);
    EXPECT_EQ(soundCount("PlaySnd sucess"), 1);
    EXPECT_EQ(pickup.receivedItem, broom.get());
    EXPECT_EQ(std::count(progress.calls.begin(), progress.calls.end(), "setHO_Item Horseshoe"), 1);
}

TEST_F(PickupTest, AnItemFliesIntoTheBarOnceAndIsRecorded) {
    tutorials.Load("Item");
    auto wood = addSprite("H0_fire-wood", "IO_Class", {380, 650}, "1018");
    wood->state = 1;
    run(20);
    // In flight the item has left the scene list for the front list, and input stays blocked until
    // it arrives.
    EXPECT_FALSE(listed(lists.sceneObjects, wood));
    EXPECT_TRUE(listed(lists.frontObjects, wood));
    EXPECT_TRUE(clicks.blocked());
    run(3000);
    EXPECT_FALSE(listed(lists.frontObjects, wood));
    EXPECT_TRUE(pickup.flyingItems.empty());
    EXPECT_FALSE(clicks.blocked());
    ASSERT_EQ(inventory.items.size(), 1u);
    EXPECT_EQ(inventory.items[0]->code, "1018");
    EXPECT_EQ(vars.LoadInt("H0_wood"), 1);
    EXPECT_EQ(tutorials.unloads, std::vector<std::string>{"Item"});
    EXPECT_EQ(soundCount("PlaySnd IO_item_inv"), 1);
    EXPECT_GE(inventory.opens, 1) << "the bar opens for it";
}

// Arrival without a flight: the item is put into the front and flying lists by hand. The bullets
// become a stack of another name with 6 pieces, the note is added as itself, and the axe, already
// taken, is removed and hidden but not added.
TEST_F(PickupTest, ReceivingFollowsTheItemRules) {
    struct Case {
        const char* name;
        bool alreadyTaken;
        const char* stack;
        int count;
    };
    for (const Case c : {Case{"H41w2_Bullets", false, "H41_BulletIn_Item", 6}, Case{"H2_Note", false, "H2_Note", 1},
                         Case{"H5_Axe", true, "", 0}}) {
        SCOPED_TRACE(c.name);
        // The fixture lives through all three cases, so the bar is emptied to make items[0] the
        // current one.
        inventory.items.clear();
        auto item = addSprite(c.name, "IO_Class", {100, 100}, "77");
        lists.frontObjects.push_back(item);
        pickup.flyingItems.push_back(item);
        // isIOFinished looks for the name in this map, so the entry makes the axe an item taken
        // before.
        if (c.alreadyTaken) progress.taken[c.name] = 1;
        ReceiveItem(pc, *item);
        EXPECT_FALSE(listed(lists.frontObjects, item));
        EXPECT_TRUE(pickup.flyingItems.empty());
        EXPECT_EQ(item->visible, 0);
        if (c.count == 0) {
            EXPECT_TRUE(inventory.items.empty()) << "not added a second time";
        } else {
            ASSERT_EQ(inventory.items.size(), 1u);
            EXPECT_EQ(inventory.items[0]->name, c.stack);
            EXPECT_EQ(inventory.items[0]->cnt, c.count);
        }
    }
    // Checked after the loop: the three arrivals together unlock one diary page.
    EXPECT_EQ(diary.unlocked, std::vector<std::string>{"page2a"});
}

// The rows for a clicked item match on the scene, the name and the code; an
// object the rows do not name only flies.
TEST_F(PickupTest, AClickedItemRunsTheRowsThatNameIt) {
    struct Case {
        const char* scene;
        const char* name;
        const char* code;
        const char* variable;   // set to 1 ("" none)
        const char* codeEvent;  // posted ("" none)
    };
    const Case cases[] = {
        {"H22", "H22_MetalDetectorGear", "1090", "H22_detector", ""},
        {"H22", "H22_screwDriverSml", "1091", "H22_screw", ""},
        {"H21", "H22_screwDriverSml", "1091", "", ""},  // another scene
        {"P11", "P11_Letter5", "P11-Lock", "", "H41w3-Lock>Finish"},
        {"H22", "H5_Axe", "1005", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.name);
        // Otherwise a variable set by the row before would be read as this row's.
        vars.Clear();
        // Events stay pending from row to row, and those past this count are the row's own. The
        // fourth row posts one, so the fifth starts at 1 and must add none.
        const std::size_t before = posted().size();
        lists.curScene.sname = c.scene;
        auto item = addSprite(c.name, "IO_Class", {100, 100}, c.code);
        item->state = 1;
        clock.advance(100);
        PickupStep(pc, *item);
        EXPECT_EQ(item->state, 2) << "it flies";
        for (const char* v : {"H22_detector", "H22_screw"})
            EXPECT_EQ(vars.LoadInt(v), std::string(v) == c.variable ? 1 : 0) << v;
        const auto all = posted();
        const std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        const std::vector<std::string> expected =
            *c.codeEvent ? std::vector<std::string>{"12|" + std::string(c.codeEvent) + "|0"}
                         : std::vector<std::string>{};
        EXPECT_EQ(fresh, expected);
    }
}

TEST_F(PickupTest, ALevelLoadMakesFlyingObjectsArriveAtOnce) {
    // The hammer stays to be found, so the boot's arrival does not finish the scene.
    inventory.toFind = {{"Boot", 1}, {"Hammer", 1}};
    auto wood = addSprite("H0_fire-wood", "IO_Class", {380, 200}, "1018");
    auto boot = addSprite("Boot", "HO_Class", {200, 200});
    wood->state = 1;
    boot->state = 1;
    run(20);
    ASSERT_EQ(pickup.flyingItems.size(), 2u);
    // No further step and no more time: the wood must be in the bar and the boot counted as found
    // when the call returns.
    FinishFlyingItems(pc);
    EXPECT_TRUE(pickup.flyingItems.empty());
    EXPECT_EQ(inventory.items.size(), 1u);
    EXPECT_EQ(inventory.itemsLeftToFind(), 1);
    EXPECT_FALSE(listed(lists.sceneObjects, boot));
}

TEST_F(PickupTest, ACompletedSceneWithoutItsRewardStillFinishesAndReturns) {
    // No reward sprite is added, so the show and give events are absent while message, lock and
    // return are posted as usual.
    lists.curScene.name = lists.curScene.sname = "H8";
    OnHOFinished(pc);
    EXPECT_EQ(posted(), (std::vector<std::string>{"13|H2_msgBoxSM:show|0", "13|H2_msgBoxSM:hide|4000",
                                                  "12|H8-Lock>Finish|0", "8|LOAD:H0|3000"}));
    EXPECT_TRUE(log.saw("the reward H8_Bulb_item is not in scene H8"));
}

TEST_F(PickupTest, SceneLocksFollowTheRewardTable) {
    struct Case {
        const char* scene;
        std::vector<std::string> posted;
        const char* variable;
        int value;
    };
    const Case cases[] = {
        {"H7", {"12|H7-Lock>Finish|0"}, "H6w-Key", 2},
        {"H10", {}, "H10-Lock", 1},
        {"H15", {"12|H15-Lock>Finish|0"}, "BatteryChargeing", 2},
        {"W2", {}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // A fresh context for each row, since an event or variable left by one scene would show in
        // the next.
        RuleFixture fresh;
        PickupState st;
        PickupContext p{fresh.ctx, st, random};
        FinishHOSceneLock(p, c.scene);
        EXPECT_EQ(fresh.posted(), c.posted);
        if (*c.variable) { EXPECT_EQ(fresh.vars.LoadInt(c.variable), c.value); }
    }
    // Blocked by hand first, so the check shows that it is H36 that releases input.
    clicks.block();
    FinishHOSceneLock(pc, "H36");
    EXPECT_FALSE(clicks.blocked()) << "the last scene hands input back";
}

}  // namespace
}  // namespace qm::test
