/*
 * Exercises the progress records in memory, with no save text involved: the object, item and
 * position lists of a LvlData, then the scene objects and morphing names of a Player. Each test
 * builds fresh objects, fills them through the add calls, reports events to them and reads the
 * outcome through queries or the public lists. Object and item counts run downwards, so a record
 * is finished when its count reaches zero.
 */
#include "save/progress.h"

#include <gtest/gtest.h>

namespace qm {

TEST(LvlData, HiddenObjectsOfOneNameShareARecordAndFinishTheSceneWithTheLast) {
    LvlData level;
    level.addHOItem("cup", "", 1);
    level.addHOItem("cup", "", 1);
    level.addHOItem("key", "the key", 1);
    ASSERT_EQ(level.HO_item_list.size(), 2u);
    EXPECT_EQ(level.HO_item_list[0].count, 2);
    level.foundHOItem("cup", "NAME");
    EXPECT_EQ(level.findHO("cup")->count, 1);
    EXPECT_FALSE(level.isHOFinished());
    // TEXT matches the second argument given to addHOItem, NAME the first. This takes the key from
    // 1 to 0, and the last cup still keeps the scene open.
    level.foundHOItem("the key", "TEXT");
    level.foundHOItem("cup", "NAME");
    EXPECT_TRUE(level.isHOFinished());
    level.foundHOItem("cup", "NAME");  // a late report never makes the count negative
    EXPECT_EQ(level.findHO("cup")->count, 0);
    EXPECT_TRUE(level.isHOFinished());
}

TEST(LvlData, ALevelReadBackWithFoundObjectsIsFinished) {
    LvlData level;
    // A count of 0 stands for an object already found, so only the key holds this scene open.
    level.addHOItem("cup", "", 0);
    level.addHOItem("key", "", 1);
    EXPECT_FALSE(level.isHOFinished());
    level.foundHOItem("key", "NAME");
    EXPECT_TRUE(level.isHOFinished());
}

TEST(LvlData, ItemFields) {
    struct Case {
        const char* fields;
        const char* code;
        const char* stored;
    };
    // Exactly two parts around one semicolon yield a code; with none or two semicolons the code
    // stays empty and the text is kept as given.
    const Case cases[] = {
        {"1016;1", "1016", "1016;1"},
        {";0", "", ""},
        {"1016", "", "1016"},
        {"1016;1;x", "", "1016;1;x"},
    };
    for (const Case& c : cases) {
        LvlData level;
        level.addIOItem("apple", c.fields, 1);
        ASSERT_EQ(level.IO_item_list.size(), 1u) << c.fields;
        EXPECT_EQ(level.IO_item_list[0].code, c.code) << c.fields;
        EXPECT_EQ(level.IO_item_list[0].dynamicFields, c.stored) << c.fields;
    }
    LvlData level;
    level.addIOItem("apple", "1016;1", 1);
    EXPECT_FALSE(level.isIOFinished("apple"));
    // An item the level doesn't hold counts as unfinished, not as finished.
    EXPECT_FALSE(level.isIOFinished("pear"));
    level.foundIOItem("apple", "1016");
    // The repeated report must change nothing: IO_counter still ends at 0.
    level.foundIOItem("apple", "1016");
    EXPECT_TRUE(level.isIOFinished("apple"));
    EXPECT_EQ(level.IO_counter, 0);
    // UpdateList raises the spent count from 0 back to 1.
    level.UpdateList("apple", "IO");
    EXPECT_EQ(level.findIO("apple")->count, 1);
    EXPECT_TRUE(level.lvlContains("apple", "IO"));
    EXPECT_FALSE(level.lvlContains("apple", "HO"));
}

TEST(LvlData, RememberedObjectPositions) {
    LvlData level;
    level.addROItem("a", 1, "Null");
    level.addROItem("b", 0, "10.5 20");
    level.addROItem("c", 1, "1,2");
    EXPECT_FALSE(level.findRO("a")->position);
    EXPECT_EQ(level.findRO("b")->position->x, 10.5f);
    EXPECT_EQ(level.findRO("b")->position->y, 20.0f);
    EXPECT_EQ(level.findRO("c")->position->x, 0.0f);  // other forms: a zero vector
    level.updateROItem("a", 0, "3 4");
    EXPECT_EQ(level.findRO("a")->visible, 0);
    EXPECT_EQ(level.findRO("a")->position->y, 4.0f);
    level.updateROItem("b", 1, "Null");  // no two parts: the position stays
    EXPECT_EQ(level.findRO("b")->position->x, 10.5f);
    EXPECT_EQ(positionText(level.findRO("b")->position), "10.5 20");
    EXPECT_EQ(positionText(std::nullopt), "Null");
}

TEST(Player, SceneObjectsAndMorphing) {
    Player p;
    // An empty name makes no record, which is why the list holds one entry below.
    p.addSOItem("", 1, 1);
    p.addSOItem("door", 1, 0);
    p.addSOItem("door", 0, 1);  // the first record stays
    ASSERT_EQ(p.SO_list.size(), 1u);
    EXPECT_EQ(p.isLocked("door"), 1);
    EXPECT_EQ(p.isFinished("door"), 0);
    EXPECT_EQ(p.isLocked("absent"), 0);
    // The argument order is the reverse of addSOItem: finished comes first, then locked.
    p.SetFinished("door", 1, 0);
    EXPECT_EQ(p.isLocked("door"), 0);
    EXPECT_EQ(p.isFinished("door"), 1);
    p.addMorphing("owl");
    EXPECT_TRUE(p.isMorphing("owl"));
    p.removeMorphing("owl");
    EXPECT_FALSE(p.isMorphing("owl"));
    // ClearAll drops levels and scene objects, but this name must outlive it.
    p.addMorphing("cat");
    p.AddLevel(LvlData{});
    p.ClearAll();
    EXPECT_TRUE(p.Levels.empty());
    EXPECT_TRUE(p.SO_list.empty());
    EXPECT_TRUE(p.isMorphing("cat"));
}

}  // namespace qm
