#include "catalogue/pond.h"
#include "catalogue/swinging.h"
#include "catalogue/tests/catalogue_fixture.h"

#include <gtest/gtest.h>

namespace qm::test {

namespace {

struct Pond : CatalogueScene {
    explicit Pond(bool plants = true, const std::string& water = "") : CatalogueScene("H17") {
        const std::string w = water.empty() ? "" : " water:" + water;
        for (const char* colour : {"red", "gold", "blue", "white"})
            for (int i = 1; i <= 2; ++i)
                add(std::string("fish_") + colour + std::to_string(i), "Fish", std::string("fish#name:") + colour + w,
                    {300.0f + 80.0f * static_cast<float>(i), 400});
        add("fish_butterfly", "Fish", "bf#name:butterfly", {700, 300});
        if (plants) add("H17_lily1", "H17_Class", "", {420, 460});
        add("H17_tally", "PondGui", "", {200, 60});
        add("H17_MessageStone", "Sprite").visible = 0;
        add("H17_help", "Help", "", {1100, 80});
        add("H17_skip", "Skip", "", {700, 700});
        frame();
    }
    PondState& st() { return states.of<PondState>(); }
    // Clicks the fish and lets its catch animation finish (a click is
    // judged in the frame after it, once every fish under it has had it).
    void catchFish(const std::string& name) {
        click(name);
        frame();
        for (int i = 0; i < 60 && st().catchLock; ++i) frame();
    }
    void catchColour(const std::string& colour) {
        // Caught fish vanish: use whichever of the two is still in the water.
        const std::string a = "fish_" + colour + "1", b = "fish_" + colour + "2";
        catchFish(sprite(a).visible ? a : b);
        sprite(a).visible = 1;  // in the pond there are always more fish of a colour
        sprite(b).visible = 1;
    }
};

TEST(Pond, FifteenCatchesInOrderSolveItWithTheTallyFillingSlotBySlot) {
    Pond s;
    EXPECT_EQ(s.notes.keys.back(), "H17_pond");
    EXPECT_TRUE(s.played("pond"));
    EXPECT_EQ(s.states.of<SkipState>().state, 1);
    const auto& order = pond::CatchOrder();
    for (int i = 0; i < 8; ++i) s.catchColour(order[static_cast<std::size_t>(i)]);
    s.frame();
    PondGui* gui = s.behaviour<PondGui>("H17_tally");
    EXPECT_EQ(gui->arr, (std::array<int, 4>{6, 2, -1, -1}));
    EXPECT_EQ(s.vars.LoadInt("H17_Finished"), 0);
    for (int i = 8; i < pond::kCatches; ++i) s.catchColour(order[static_cast<std::size_t>(i)]);
    s.frame();
    EXPECT_EQ(gui->arr, (std::array<int, 4>{6, 3, 2, 4}));
    EXPECT_EQ(s.vars.LoadInt("H17_Finished"), 1);
    EXPECT_EQ(s.vars.LoadInt("H17_idx"), 15);
    EXPECT_TRUE(s.played("sucess"));
    EXPECT_TRUE(s.posted("12 H17-Lock Finish"));
    EXPECT_TRUE(s.posted("13 H17_MessageStone:show"));
    EXPECT_EQ(s.diary.unlocked, (std::vector<std::string>{"page6"}));
    EXPECT_EQ(s.states.of<SkipState>().state, 0);
    // A sixteenth click catches nothing.
    s.catchFish("fish_red1");
    EXPECT_EQ(s.st().catchIndex, 15);

    // Coming back: the stone keeps its message, the fish take no clicks.
    s.endLevel();
    Pond again;
    again.vars.SaveInt("H17_Finished", 1);
    again.endLevel();
    for (const char* n : {"fish_red1"}) again.add(n, "Fish", "f#name:red");
    again.add("H17_MessageStone", "Sprite").visible = 0;
    again.add("H17_tally", "PondGui");
    again.frame();
    EXPECT_EQ(again.sprite("H17_MessageStone").visible, 1);
    again.click("fish_red1");
    EXPECT_EQ(again.st().catchIndex, 0);
}

// Pressing the hint and clicking the fish it points at, again and again,
// solves the pond: the hint names the topmost fish in the water of the
// colour the tally asks for, and follows it as it swims.
TEST(Pond, FollowingTheHintCatchesTheWholeOrder) {
    Pond s(true, "600,400,300,150");
    PondGui* gui = s.behaviour<PondGui>("H17_tally");
    int catches = 0;
    while (!s.st().finished && catches < 40) {
        const std::string& wanted = pond::CatchOrder()[static_cast<std::size_t>(s.st().catchIndex)];
        // The topmost fish of that colour has swum out of the water: the
        // hint takes the other one.
        Sprite& top = s.sprite("fish_" + wanted + "2");
        const Vec2 was = top.position;
        top.position = {600, 100};
        HintAnswer h = gui->hint();
        ASSERT_EQ(h.kind, HintAnswer::Kind::At) << catches;
        EXPECT_EQ(h.follow, s.sprite("fish_" + wanted + "1").uID) << wanted;
        // Both out of the water: the topmost still.
        Sprite& other = s.sprite("fish_" + wanted + "1");
        const Vec2 otherWas = other.position;
        other.position = {600, 120};
        EXPECT_EQ(gui->hint().follow, top.uID);
        other.position = otherWas;
        top.position = was;
        h = gui->hint();
        ASSERT_EQ(h.follow, top.uID) << "the topmost " << wanted << " fish in the water";
        EXPECT_EQ(h.at.x, top.position.x);
        s.catchFish(top.name);
        for (const char* n : {"1", "2"}) s.sprite("fish_" + wanted + n).visible = 1;
        ++catches;
    }
    EXPECT_EQ(catches, pond::kCatches);
    EXPECT_EQ(s.vars.LoadInt("H17_Finished"), 1);
    EXPECT_EQ(gui->hint().kind, HintAnswer::Kind::NothingNow) << "a solved pond";
}

TEST(Pond, AWrongFishScattersTheCatch) {
    struct Case {
        std::vector<std::string> right;  // caught first
        std::string wrong;
    };
    const std::vector<Case> cases = {
        {{}, "fish_gold1"},
        {{"red", "red", "red", "red", "red", "red"}, "fish_red1"},  // the seventh must be gold
        {{"red", "red"}, "fish_butterfly"},
    };
    for (const Case& c : cases) {
        Pond s;
        for (const std::string& colour : c.right) s.catchColour(colour);
        s.sprite("fish_white2").visible = 0;  // a fish gone under
        s.sound_.calls.clear();
        s.click(c.wrong);
        s.frame();
        EXPECT_EQ(s.st().catchIndex, 0) << c.wrong;
        EXPECT_TRUE(s.played("splash1")) << c.wrong;
        EXPECT_EQ(s.sprite("fish_white2").visible, 1) << c.wrong;
    }
}

TEST(Pond, AClickDuringACatchWaitsAndTheHelpPictureKeepsClicksOff) {
    Pond s;
    s.click("fish_red1");
    s.frame();
    EXPECT_EQ(s.st().catchLock, 1);
    s.click("fish_red2");  // while the first is still swelling
    EXPECT_EQ(s.st().catchIndex, 1);
    for (int i = 0; i < 120 && s.st().catchIndex < 2; ++i) s.frame();
    EXPECT_EQ(s.st().catchIndex, 2);  // judged once the first had gone
    EXPECT_EQ(s.sprite("fish_red1").visible, 0);
    EXPECT_FLOAT_EQ(s.sprite("fish_red1").aScale, 1.0f);

    for (int i = 0; i < 60 && s.st().catchLock; ++i) s.frame();
    s.states.of<HelpState>().shown = 1;
    s.click("fish_gold1");
    s.frame();
    EXPECT_EQ(s.st().catchIndex, 2);
    // Nor are they judged once the picture has gone.
    s.states.of<HelpState>().shown = 0;
    s.run(200);
    EXPECT_EQ(s.st().catchIndex, 2);
    EXPECT_FALSE(s.played("splash1"));
}

TEST(Pond, AClickOnAClumpJudgesOnlyTheTopmostFish) {
    struct Case {
        std::string under;  // the fish the click hits, back to front
        int catches;        // after the click
        std::string gone;   // the fish caught, or "" for a scatter
    };
    const std::vector<Case> cases = {
        {"fish_red1,fish_red2", 1, "fish_red2"},
        {"fish_red1,fish_red2,fish_gold1", 0, ""},  // gold lies on top: the wrong fish
    };
    for (const Case& c : cases) {
        Pond s;
        s.click(c.under);
        s.run(2000);
        EXPECT_EQ(s.st().catchIndex, c.catches) << c.under;
        for (const char* f : {"fish_red1", "fish_red2", "fish_gold1"})
            EXPECT_EQ(s.sprite(f).visible, f == c.gone ? 0 : 1) << c.under << " " << f;
        EXPECT_EQ(s.played("splash1"), c.gone.empty()) << c.under;
    }
}

TEST(Pond, TheTallyShowsTheColourWantedNextAndCountsInTheScaledFont) {
    Pond s;
    auto counts = [&s] {
        s.graphics.calls.clear();
        s.frame();
        std::vector<std::string> texts;
        for (const DrawCall& c : s.graphics.callsOf(DrawCall::Kind::Text)) {
            if (c.x >= 600) continue;  // not on the plaque (the skip button's label)
            EXPECT_FLOAT_EQ(c.scaleX, 1.5f) << c.text;
            texts.push_back(c.text + "@" + std::to_string(static_cast<int>(c.x)));
        }
        return texts;
    };
    // Before the first catch the red slot already asks for red.
    EXPECT_EQ(counts(), (std::vector<std::string>{"0@79"}));
    for (int i = 0; i < 6; ++i) s.catchColour("red");
    EXPECT_EQ(counts(), (std::vector<std::string>{"6@79", "0@229"}));
    s.catchColour("gold");
    EXPECT_EQ(counts(), (std::vector<std::string>{"6@79", "1@229"}));
    // The drawing scale is the scene's again afterwards.
    EXPECT_FLOAT_EQ(s.graphics.scaleX(), 1.0f);
    // Skipped: the puzzle is over, and the tally shows the whole catch.
    s.run(127'000);
    s.clickAt(900, 700);
    ASSERT_EQ(s.vars.LoadInt("H17_Finished"), 1);
    EXPECT_EQ(counts(), (std::vector<std::string>{"6@79", "3@229", "2@379", "4@529"}));
}

TEST(Pond, FishSteerOnTheirOwnComeBackOverTheEdgeAndKeepToTheWater) {
    Pond s;
    Sprite& f = s.sprite("fish_blue1");
    Fish* fish = s.behaviour<Fish>("fish_blue1");
    EXPECT_EQ(f.useTarget, 0);
    s.run(2100);                                     // the first decision comes within 2 s
    fish->state_timer = s.clock.millis() + 100'000;  // keep the goal a while
    f.position = {-20, 300};
    s.run(600);
    EXPECT_FLOAT_EQ(f.position.x, 1700);
    EXPECT_EQ(fish->state, "rand");
    // Swimming: the speed vector follows the heading.
    EXPECT_NE(fish->speed.x, 0.0f);

    // In a walled pond a fish at the rim heading out turns back in.
    Pond walled(true, "600,500,400,180");
    Sprite& w = walled.sprite("fish_red1");
    w.position = {1100, 500};
    w.rotation = 0;  // heading right, away from the middle
    walled.frame();
    EXPECT_GT(w.rotation, 90.0f);
    EXPECT_LT(w.rotation, 270.0f);

    // A bad water field is reported; a pond without plants never hides;
    // a pond short of fish says so (two of each colour here).
    Pond bare(false, "600,500");
    EXPECT_TRUE(bare.log.saw("water needs cx,cy,rx,ry"));
    EXPECT_TRUE(bare.log.saw("PondGui - the pond has 2 red fish; the catch needs 6"));
    EXPECT_TRUE(bare.log.saw("PondGui - the pond has 2 white fish; the catch needs 4"));
    EXPECT_FALSE(bare.log.saw("blue fish"));
    bare.run(20'000);
    for (const char* n : {"fish_red1", "fish_gold2", "fish_butterfly"})
        EXPECT_NE(bare.behaviour<Fish>(n)->state, "hide");
}

}  // namespace

}  // namespace qm::test
