/*
 * Checks the inventory bar in its two uses: stacks of carried items in scrolling slots, and the
 * list of names to find in a hidden-object scene. The fixture builds a small game folder and hands
 * the bar an InventoryEnv whose callbacks read and write the test's own members, so a test sets
 * holding, mode or hidden to play the game's part and reads taken, recorded or saved for what the
 * bar reported. mode is 0 for an ordinary scene and 1 for a hidden-object one. Movement and fades
 * need passes, as time only advances with the virtual clock.
 */
#include "gui/inventory.h"
#include "gui/tests/gui_fixture.h"

#include <climits>

namespace qm::testing {
namespace {

class InventoryTest : public GuiFixture {
protected:
    // The order matters: pictures, Items.xml and the makeInventory factory must be in place before
    // layout(), because loading the <Inventory> element builds the bar through that factory.
    InventoryTest() {
        const auto images = root / "data" / "gui" / "images";
        for (const char* part : {"inventory_front.png", "inventory_1f.png"}) writePng(images / part, 960, 120, false);
        writePng(images / "inventory_1b.png", 960, 120);
        writePng(images / "bar.png", 960, 120);
        for (const char* arrow : {"inv_arr_L1.png", "inv_arr_L2.png", "inv_arr_R1.png", "inv_arr_R2.png"})
            writePng(images / arrow, 46, 50);
        writePng(images / "itm_col.png", 64, 64);
        for (int i = 0; i < 14; ++i) {
            writePng(root / "data" / "images" / "inventory" / ("item" + std::to_string(i) + ".png"), 64, 64);
            writePng(root / "data" / "images" / ("item" + std::to_string(i) + ".png"), 96, 96);
        }
        // item1 lies in a group and has no code, to test the search by name at depth. add() gives
        // item i the code 100 + i, so only item0 is added with a code that this table confirms.
        writeText(root / "data" / "managed" / "Items.xml",
                  "<items><item0 code=\"100\">Old Key</item0><group><item1>Broom</item1></group></items>");

        InventoryEnv env;
        env.gameDir = root;
        env.isHolding = [this] { return holding; };
        // Taking a stack also sets holding, and nothing sets it back: a test that wants an empty
        // hand again must clear it itself.
        env.takeIntoHand = [this](std::shared_ptr<inv_item> stack, Vec2) {
            taken = stack;
            holding = true;
        };
        env.sceneInventoryMode = [this] { return mode; };
        env.sceneName = [] { return std::string("H9"); };
        // Answers for "H9" alone, the name sceneName gives, so the list stays empty if the bar
        // asks for another level.
        env.hiddenObjects = [this](const std::string& level) {
            return level == "H9" ? hidden : std::vector<std::pair<std::string, int>>{};
        };
        env.recordPickup = [this](const std::string& name, const std::string&) { recorded.push_back(name); };
        env.saveVariable = [this](const std::string& name, int value) {
            saved.push_back(name + "=" + std::to_string(value));
        };
        // env is captured by value because the factory stays in gui after this constructor's local
        // has gone.
        gui.makeInventory = [env](GuiContext& c) { return std::make_unique<Inventory>(c, env); };
        layout("gui", "<Inventory name=\"inv\"><parent>Null</parent><position>600 687.6457</position>"
                      "<size>960 120</size><imageName>bar.png</imageName><cell>960 120</cell><count>1</count>"
                      "<sequence>0</sequence><mouseEvent>1</mouseEvent><loop>0</loop><animSpeed>10</animSpeed>"
                      "<text/><font>HO_font</font><font_size>20</font_size></Inventory>");
        // The tree in gui owns the bar; this pointer is only borrowed and is valid as long as that
        // object stays in the tree.
        bar = gui.inventory();
    }

    void add(int i, bool silent = true) {
        bar->AddToInventory("item" + std::to_string(i), std::to_string(100 + i), 1, silent);
    }
    // Screen position of the middle of visible slot k.
    Vec2 slot(int k) const { return {600 - 384 + 71.0f * k + 32, 687.6457f - 10 + 32}; }
    // Picks the small slot pictures by their folder, which keeps the bar's own parts and the
    // larger held pictures in data/images out of the count.
    std::vector<DrawCall> iconsDrawn() const {
        std::vector<DrawCall> out;
        for (const auto& c : graphics.callsOf(DrawCall::Kind::Image))
            if (c.image.find("/data/images/inventory/") != std::string::npos) out.push_back(c);
        return out;
    }
    // The alpha of the first picture whose path contains file, or -1, which no test expects, when
    // it was not drawn in the last pass.
    float arrowAlpha(const char* file) const {
        for (const auto& c : graphics.callsOf(DrawCall::Kind::Image))
            if (c.image.find(file) != std::string::npos) return c.alpha;
        return -1;
    }

    Inventory* bar = nullptr;
    bool holding = false;
    int mode = 0;
    std::shared_ptr<inv_item> taken;
    std::vector<std::string> recorded;
    std::vector<std::string> saved;
    std::vector<std::pair<std::string, int>> hidden;
};

TEST_F(InventoryTest, SameCodeStacksWithABadgeAndItemsWithoutCodeAreRefused) {
    ASSERT_NE(bar, nullptr);
    // The only addition of this item that is not silent, hence the single entry expected in
    // recorded.
    add(0, false);
    add(0);
    ASSERT_EQ(bar->inventoryItems.size(), 1u);
    EXPECT_EQ(bar->inventoryItems[0]->cnt, 2);
    bar->AddToInventory("item0", "100", 5, true);  // an existing stack gains one, not the count
    EXPECT_EQ(bar->inventoryItems[0]->cnt, 3);
    // Set by hand so that the badge to look for is "2".
    bar->inventoryItems[0]->cnt = 2;
    EXPECT_EQ(recorded, std::vector<std::string>{"item0"}) << "silent additions are not recorded";
    pass(0, 0);
    EXPECT_TRUE(drew("2"));
    EXPECT_EQ(bar->ShowName("item0"), "Old Key");
    EXPECT_EQ(bar->ShowName("item1"), "Broom") << "names are found at any depth";

    bar->AddToInventory("nameless", "", 1, false);
    EXPECT_TRUE(log.saw("Error - Can't add item without code to Inventory : Item Name - nameless"));
    EXPECT_EQ(bar->inventoryItems.size(), 1u);

    bar->AddToInventory("item2", "999", 1, true);
    EXPECT_TRUE(log.saw("no definition in Items.xml")) << "unknown items are kept but reported";
    // Stacks are told apart by code, not name: item0 under 555 becomes a third stack beside 100
    // and 999, and the mismatch with Items.xml is only reported.
    bar->AddToInventory("item0", "555", 1, true);
    EXPECT_TRUE(log.saw("Items.xml gives 100"));
    EXPECT_EQ(bar->inventoryItems.size(), 3u) << "no item is lost";

    // The name would lead out of the picture folder, so no picture is loaded, yet the stack itself
    // is still added.
    bar->AddToInventory("../../etc/passwd", "7", 1, true);
    EXPECT_TRUE(log.saw("not a picture name"));
    EXPECT_EQ(bar->inventoryItems.back()->icon, nullptr);
    pass(0, 0);  // a stack without pictures is skipped when drawn
}

// The game's item table: which held pictures are cut into frames (the hand
// holds them by one frame's centre), and which item a game gives only once.
TEST_F(InventoryTest, TheGamesItemTableCutsFramedPicturesAndGivesATakenOnceItemOnce) {
    const auto images = root / "data" / "images";
    struct Case {
        const char* name;
        int width, height, frames;
        bool interactive;
    };
    // The written sheet is width times frames wide, for example 201 * 8 = 1608, and the bar must
    // cut it back into cells of 201 x 248.
    const Case framed[] = {{"H26w4_BeeSmoker", 201, 248, 8, false}, {"H26w2_MetalDetector2", 352, 230, 2, true}};
    for (const Case& c : framed) {
        SCOPED_TRACE(c.name);
        writePng(images / (std::string(c.name) + ".png"), c.width * c.frames, c.height);
        writePng(images / "inventory" / (std::string(c.name) + ".png"), 64, 64);
        // The two codes must differ, or the second item would join the first one's stack instead
        // of making its own.
        bar->AddToInventory(c.name, c.interactive ? "1330" : "1331", 1, true);
        const auto& item = bar->inventoryItems.back();
        ASSERT_EQ(item->name, c.name);
        ASSERT_NE(item->image, nullptr);
        EXPECT_EQ(item->image->cellWidth, c.width);
        EXPECT_EQ(item->image->cellHeight, c.height);
        EXPECT_EQ(item->frm, c.frames);
        EXPECT_EQ(item->Interactive, c.interactive ? 1 : 0);
        EXPECT_EQ(item->Animated, c.interactive ? 0 : 1);
    }
    add(3);  // any other item's picture is whole
    EXPECT_EQ(bar->inventoryItems.back()->image->cellWidth, 96);
    EXPECT_EQ(bar->inventoryItems.back()->frm, 0);

    writePng(images / "H10_scissors_item.png", 96, 96);
    writePng(images / "inventory" / "H10_scissors_item.png", 64, 64);
    const std::size_t before = bar->inventoryItems.size();
    for (int i = 0; i < 2; ++i) bar->AddToInventory("H10_scissors_item", "1040", 1, true);
    EXPECT_EQ(bar->inventoryItems.size(), before + 1);
    EXPECT_EQ(bar->inventoryItems.back()->cnt, 1) << "the second pair is ignored, not stacked";
    // One entry after two additions: the refused second pair does not save the variable again.
    EXPECT_EQ(saved, std::vector<std::string>{"H10_scissors_item=1"});
    // Empties the stacks and also forgets that the item was given; without the latter the next
    // addition would be refused.
    bar->clearAll();  // a new game gives it once again
    bar->AddToInventory("H10_scissors_item", "1040", 1, true);
    EXPECT_EQ(bar->inventoryItems.size(), 1u);
    EXPECT_EQ(saved.size(), 2u);
}

TEST_F(InventoryTest, TheBarsOwnStripRunsRoundWhileItPlays) {
    ASSERT_NE(bar, nullptr);
    // The layout gave the bar a single frame, so a three-frame sequence is set directly. It wraps
    // although the layout says loop 0.
    bar->seq = {"0", "1", "2"};
    bar->cnt = 3;
    bar->play = 1;
    std::vector<int> frames;  // each frame it turns to
    // The 400 rounds, 8 seconds of clock time, only bound the test should the strip stand still.
    // The first round records whatever frame is set, so the leading 1 in the expected list means
    // that the first Update() already turns the strip.
    for (int i = 0; i < 400 && frames.size() < 7; ++i) {
        clock.advance(20);
        bar->Update();
        if (frames.empty() || frames.back() != bar->frame) frames.push_back(bar->frame);
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 0, 1, 2, 0, 1}));
}

TEST_F(InventoryTest, ElevenSlotsScrollWithTheArrows) {
    for (int i = 0; i < 11; ++i) add(i);
    // First is the index of the leftmost stack shown. Its highest value is the number of stacks
    // less 10: 1 for eleven stacks, and 4 for the fourteen at the end of this test.
    EXPECT_EQ(bar->First, 1) << "the eleventh stack scrolls the newest into view";
    bar->First = 0;
    pass(0, 0);
    EXPECT_EQ(iconsDrawn().size(), 11u);
    EXPECT_FLOAT_EQ(arrowAlpha("inv_arr_L1"), 0.1f) << "dimmed at the start";
    EXPECT_FLOAT_EQ(arrowAlpha("inv_arr_R1"), 1.0f);

    // The arrow pictures are 46 x 50, and the added 20 puts the pointer inside them.
    pass(600 - 441.6f + 20, 687.6457f + 20, true);  // left arrow: nothing to do
    EXPECT_EQ(bar->First, 0);
    pass(600 + 393.6f + 20, 687.6457f + 20, true);  // right arrow
    EXPECT_EQ(bar->First, 1);
    EXPECT_TRUE(std::find(sound.calls.begin(), sound.calls.end(), "PlaySnd clanck") != sound.calls.end());
    pass(0, 0);
    // Eleven places are drawn, but scrolled to the end the last one is empty: from index 1, ten of
    // the eleven stacks remain.
    EXPECT_EQ(iconsDrawn().size(), 10u) << "stacks 2 to 11";
    EXPECT_FLOAT_EQ(arrowAlpha("inv_arr_R1"), 0.1f);
    EXPECT_NE(iconsDrawn()[0].image.find("item1.png"), std::string::npos);

    for (int i = 11; i < 14; ++i) add(i);
    EXPECT_EQ(bar->First, 4);
}

TEST_F(InventoryTest, ScrollingBySlotsGoesAsFarAsTheArrowsWould) {
    for (int i = 0; i < 14; ++i) add(i);
    bar->First = 0;
    bar->scrollBy(-1);
    EXPECT_EQ(bar->First, 0);
    bar->scrollBy(2);
    EXPECT_EQ(bar->First, 2);
    // From 2 this would reach 12; it is held at 14 - 10 = 4.
    bar->scrollBy(10);
    EXPECT_EQ(bar->First, 4) << "as far as the right arrow goes";
    pass(600 + 393.6f + 20, 687.6457f + 20, true);  // the right arrow agrees: no further
    EXPECT_EQ(bar->First, 4);
    bar->scrollBy(-9);
    EXPECT_EQ(bar->First, 0);
}

TEST_F(InventoryTest, AClickedSlotGoesIntoTheHandAndAHoveredOneShowsItsName) {
    add(0);
    add(1);
    // Slot 1 has its middle at x = 600 - 384 + 71 + 32 = 319. The name is set in this pass, and
    // the tooltip is looked for after one more.
    pass(slot(1).x, slot(1).y);
    EXPECT_EQ(bar->itm_name, "Broom");
    pass(slot(1).x, slot(1).y);
    EXPECT_TRUE(drew("Broom")) << "the tooltip";

    pass(slot(0).x, slot(0).y, true);
    // The hand gets the very stack of the bar, not a copy, so its lock is seen on both sides.
    ASSERT_EQ(taken, bar->inventoryItems[0]);
    EXPECT_EQ(taken->lock, 1);
    // Dimmer than the 0.33 below because the pointer is still over the held stack.
    EXPECT_FLOAT_EQ(iconsDrawn()[0].alpha, 0.23f);
    pass(0, 0);
    EXPECT_FLOAT_EQ(iconsDrawn()[0].alpha, 0.33f) << "the held stack is dimmed";

    // Clears only the test's record; holding is still true, and that is what makes the bar ignore
    // the next click.
    taken.reset();
    pass(slot(1).x, slot(1).y, true);
    EXPECT_EQ(taken, nullptr) << "one item in the hand at a time";
}

TEST_F(InventoryTest, TheBarClosesWhenLeftUnlessAnItemIsHeldAndOpensOnAClickItKeeps) {
    add(0);
    pass(600, 690);  // over the bar
    // 1.6 s with the pointer away, enough for the bar to slide down fully.
    for (int i = 0; i < 40; ++i) pass(600, 200);
    EXPECT_EQ(bar->closed, 1);
    EXPECT_FLOAT_EQ(bar->posY, Inventory::kDownY);
    EXPECT_EQ(bar->inventoryAutoClosed, 1);
    EXPECT_TRUE(bar->isClosed());

    pass(600, 200, true);
    EXPECT_FALSE(bar->tookClick()) << "a click in the scene is the scene's";
    // The pointer rests on the edge for one pass before the click comes.
    pass(600, 735);  // over the visible edge
    pass(600, 735, true);
    EXPECT_TRUE(bar->tookClick()) << "the click that opens the bar is not the scene's";
    // tookClick() is tied to the frame number, and pass() does not advance it, so the test does.
    ++frame.frameCounter;
    EXPECT_FALSE(bar->tookClick()) << "only for the frame of the click";
    for (int i = 0; i < 20; ++i) pass(600, 700);
    EXPECT_EQ(bar->closed, 0);
    EXPECT_FLOAT_EQ(bar->posY, Inventory::kUpY) << "stops exactly at the top";
    EXPECT_EQ(bar->inventoryAutoClosed, 0);

    holding = true;
    for (int i = 0; i < 30; ++i) pass(600, 200);
    EXPECT_EQ(bar->closed, 0) << "an item in the hand keeps it up";
}

TEST_F(InventoryTest, HiddenObjectScenesListWhatIsLeftInColumnsOfThree) {
    hidden = {{"Lantern", 1}, {"Horseshoe", 2}, {"Boot", 1}, {"Feather", 2}, {"Hammer", 1}, {"Shears", 1}, {"Can", 1}};
    mode = 1;
    bar->loadItems();
    // The sum of the counts, 1 + 2 + 1 + 2 + 1 + 1 + 1, not the seven names.
    EXPECT_EQ(bar->itemsLeftToFind(), 9);
    bar->removeItem("Horseshoe");
    bar->removeItem("Boot");
    bar->removeItem("Nothing");
    EXPECT_TRUE(log.saw("Wrong Item - Nothing"));
    // Not the number of names with something left, which is six here as one Horseshoe remains.
    EXPECT_EQ(bar->HINT_ITEMS.size(), 5u);
    pass(0, 0);
    std::vector<DrawCall> texts = graphics.callsOf(DrawCall::Kind::Text);
    // All seven names, found or not, in the order of the list. Three fill a column, so texts[3]
    // and texts[6] begin the second and third.
    ASSERT_EQ(texts.size(), 7u);
    EXPECT_EQ(texts[1].text, "Horseshoe") << "one left: no count";
    EXPECT_EQ(texts[3].text, "Feather x2");
    EXPECT_FLOAT_EQ(texts[2].colour.r, 38) << "a found object stays listed in dark grey";
    EXPECT_FLOAT_EQ(texts[0].colour.r, 197);
    const float columns[] = {texts[0].x, texts[3].x, texts[6].x};
    EXPECT_FLOAT_EQ(columns[0], 600 - 286.68f);
    EXPECT_FLOAT_EQ(columns[1] - columns[0], 192);
    EXPECT_FLOAT_EQ(columns[2] - columns[1], 192);
    EXPECT_FLOAT_EQ(texts[0].y, 687.6457f - 28.8f + 17);
    EXPECT_FLOAT_EQ(texts[3].y, 687.6457f - 7.8f) << "later columns start 4 lower";
    EXPECT_FLOAT_EQ(texts[6].y, texts[3].y);
    EXPECT_FALSE(bar->isEnd());
    // Nine objects less the two found above leave seven; Feather has a count of 2 and is named
    // twice.
    for (const char* n : {"Lantern", "Horseshoe", "Feather", "Feather", "Hammer", "Shears", "Can"}) bar->removeItem(n);
    EXPECT_TRUE(bar->isEnd());
    EXPECT_EQ(bar->itemsLeftToFind(), 0);
}

// Four columns of three fill the bar; a longer list is the level's fault
// and is said, and every name is still listed.
TEST_F(InventoryTest, AListLongerThanTheBarHoldsIsSaid) {
    mode = 1;
    for (int n : {12, 13}) {
        hidden.clear();
        for (int i = 0; i < n; ++i) hidden.push_back({"Thing" + std::to_string(i), 1});
        log.clearRecent();
        bar->loadItems();
        // 12 fills the bar without a message and 13 brings it. The log is cleared before each
        // load, and loadItems() replaces the previous list, so 13 names are drawn afterwards and
        // not 25.
        EXPECT_EQ(log.saw("room for 12"), n > 12) << n;
        pass(0, 0);
        EXPECT_EQ(graphics.callsOf(DrawCall::Kind::Text).size(), static_cast<std::size_t>(n));
    }
}

// Counts come from the save: the lowest an int holds must neither overflow
// when the object is found nor keep the scene from ending.
TEST_F(InventoryTest, ACountAtTheBottomOfTheIntRangeStillEndsTheScene) {
    // Taking one from INT_MIN would overflow, which is undefined for a signed int. Such a count
    // must weigh as nothing left: "Can" alone keeps the scene open, and the total ends at 0 rather
    // than below it.
    hidden = {{"Boot", INT_MIN}, {"Can", 1}};
    mode = 1;
    bar->loadItems();
    bar->removeItem("Boot");
    EXPECT_FALSE(bar->isEnd());
    bar->removeItem("Can");
    EXPECT_TRUE(bar->isEnd());
    EXPECT_EQ(bar->itemsLeftToFind(), 0);
}

TEST_F(InventoryTest, AHiddenObjectSceneOpensTheBarForGood) {
    // Position and flag are set together to start from a bar that is fully down.
    bar->posY = Inventory::kDownY;
    bar->closed = 1;
    mode = 1;
    for (int i = 0; i < 20; ++i) pass(600, 100);
    EXPECT_EQ(bar->closed, 0);
    // Another 800 ms with the pointer still off the bar, to show that it does not slide down again
    // after opening.
    for (int i = 0; i < 20; ++i) pass(600, 100);
    EXPECT_EQ(bar->closed, 0);
}

TEST_F(InventoryTest, NextItemPositionFollowsTheStacks) {
    add(0);
    add(1);
    // Code 101 is the second stack, index 1, so one step of 59 is added. The unknown 555 gets the
    // place after the last stack, index 2 and two steps, where a new stack would go.
    EXPECT_FLOAT_EQ(bar->GetNextItemPos("101").x, 600 - 320 + 59);
    EXPECT_FLOAT_EQ(bar->GetNextItemPos("555").x, 600 - 320 + 59 * 2);
    EXPECT_FLOAT_EQ(bar->GetNextItemPos("555").y, 687.6457f - 10);
}

}  // namespace
}  // namespace qm::testing
