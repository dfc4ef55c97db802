/*
 * Plays the W2 fuse box and the morphing objects in a simulated scene and checks what a player
 * would see, hear and leave behind. A test adds sprites with their behaviour class names, runs a
 * frame to load them, and then drives them with clicks and simulated time. Results are read from
 * sprite frames, script variables, posted commands, notes, sounds, drawn texts and the log. Game
 * state lives on in the scene object, so ending the level and adding the sprites again plays a
 * later visit.
 */
#include "catalogue/morphing.h"
#include "catalogue/small_behaviours.h"
#include "catalogue/tests/catalogue_fixture.h"
#include "catalogue/w2_fusebox.h"

#include <gtest/gtest.h>

namespace qm::test {

namespace {

struct FuseBox : CatalogueScene {
    FuseBox() : CatalogueScene("W2") { enter(); }
    // Kept apart from the constructor so that a test can call it again after endLevel. The lamp
    // starts hidden, so seeing it later proves that the lever's code showed it.
    void enter() {
        add("W2_lamp_on", "NEvent").visible = 0;
        for (int i = 1; i <= 5; ++i) add("W2_lion_" + std::to_string(i), "W2_Class", "lion#mouseDown:1");
        add("W2_red", "W2_Class", "b#mouseDown:1");
        add("W2_lever", "W2_Class", "lever#mouseDown:1");
        add("W2_note", "DiaryEntery", "n#action:W2_msg");
        frame();
    }
    int lion(int i) { return sprite("W2_lion_" + std::to_string(i)).frame; }
    // The order is written out to match kLionOrder, so a change there must be made here too. The
    // frame after a click gives Update a turn before the next lion.
    void pressInOrder() {
        for (int i : {3, 1, 5, 2, 4}) {
            click("W2_lion_" + std::to_string(i));
            frame();
        }
    }
};

TEST(W2FuseBox, WrongLionResetsAllAndTheRightOrderFreesTheLever) {
    FuseBox s;
    s.click("W2_lion_3");
    s.click("W2_lion_1");
    EXPECT_EQ(s.lion(3), 1);
    EXPECT_EQ(s.lion(1), 1);
    s.click("W2_lion_2");  // wrong: the fifth is next
    EXPECT_TRUE(s.played("clanck3"));
    // 600 ms is longer than the 400 ms a wrong lion stays in, so the reset events have gone out by
    // then.
    s.run(600);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(s.lion(i), 0) << i;
    EXPECT_EQ(s.states.of<W2State>().position, 0);

    // The lever does not move while the lions are wrong.
    s.click("W2_lever");
    EXPECT_EQ(s.notes.keys.back(), "W2_Locked");

    s.pressInOrder();
    EXPECT_EQ(s.vars.LoadInt("W2_DoorUnlocked"), 1);
    // The lever checks its own unlocked field, which changes when the unlocked event reaches it,
    // so time passes before the click.
    s.run(100);
    s.click("W2_lever");
    s.run(1000);
    // Five steps of 60 ms bring the lever to frame 5 and a sixth interval finishes the pull, about
    // 360 ms in all, well inside the 1000 ms.
    EXPECT_EQ(s.sprite("W2_lever").frame, 5);
    EXPECT_EQ(s.vars.LoadInt("W2_Finished"), 1);
    EXPECT_EQ(s.postedCount("0 W2_Done"), 1u);
    EXPECT_EQ(s.postedCount("0 W2_handle"), 1u);  // the contact sparks as the lever comes down
    // Pulling again does nothing more.
    s.click("W2_lever");
    s.run(1000);
    EXPECT_EQ(s.postedCount("0 W2_Done"), 1u);
    EXPECT_EQ(s.postedCount("0 W2_handle"), 1u);
}

TEST(W2FuseBox, ColourButtonsToggleAndLaterVisitsKeepTheSolvedLook) {
    FuseBox s;
    s.click("W2_red");
    EXPECT_EQ(s.sprite("W2_red").frame, 1);
    s.click("W2_red");
    EXPECT_EQ(s.sprite("W2_red").frame, 0);

    s.pressInOrder();
    s.run(100);
    s.click("W2_lever");
    s.run(1000);
    s.endLevel();
    // This hides the lamp again, so it must be the lever's OnLevelLoaded that shows it, going by
    // the saved W2_Finished.
    s.enter();
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(s.lion(i), 1) << i;
    EXPECT_EQ(s.sprite("W2_lever").frame, 5);
    EXPECT_EQ(s.sprite("W2_lamp_on").visible, 1);
}

TEST(W2FuseBox, LionsPressedRightSurviveLeavingAndTheResetForgetsThem) {
    FuseBox s;
    s.click("W2_lion_3");
    s.click("W2_lion_1");
    s.endLevel();
    s.enter();
    // Two right presses leave position at 2: lions 3 and 1 have places 0 and 1 in the order and
    // come back pressed, while lion 5 has place 2 and stays out.
    EXPECT_EQ(s.lion(3), 1);
    EXPECT_EQ(s.lion(1), 1);
    EXPECT_EQ(s.lion(5), 0);
    s.endLevel();
    s.states.ResetGameState();
    s.enter();
    EXPECT_EQ(s.lion(3), 0);
}

TEST(W2FuseBox, TheNoteAddsItsDiaryPageOnceAndBlocksClicksWhileShown) {
    FuseBox s;
    EXPECT_EQ(s.sprite("W2_note").visible, 0);
    s.sprite("W2_note").visible = 1;  // the note hotspot's "W2_note:show"
    s.frame();
    EXPECT_EQ(s.diary.unlocked, std::vector<std::string>{"poem"});
    EXPECT_EQ(s.vars.LoadInt("DiaryUnlocked"), 1);
    // Update clears the click before it looks at noteShown, so the press is dropped rather than
    // kept until the note closes.
    s.click("W2_lion_3");  // under the note: the click only closes it
    s.frame();
    EXPECT_EQ(s.lion(3), 0);
    s.click("W2_note");
    EXPECT_EQ(s.sprite("W2_note").visible, 0);
    EXPECT_TRUE(s.played("paper1"));
    s.sprite("W2_note").visible = 1;
    s.frame();
    EXPECT_EQ(s.diary.unlocked.size(), 1u);
}

TEST(W2FuseBox, AnObjectThatIsNoPartOfTheBoxIsLogged) {
    CatalogueScene s("W2");
    s.add("W2_lamp", "W2_Class");
    s.frame();
    EXPECT_TRUE(s.log.saw("W2_Class - W2_lamp is neither a lion, a colour button nor the lever"));
    // The role stays Other, so Update consumes the click and reaches no branch that posts
    // anything.
    s.click("W2_lamp");  // and does nothing
    EXPECT_TRUE(s.postedEvents().empty());
}

// --- morphing objects -------------------------------------------------------------

struct MorphScene : CatalogueScene {
    MorphScene() : CatalogueScene("H0") {
        morphs.all = {"H0_morph_1", "H5_morph_1", "H35_morph_1"};
        morphs.left = morphs.all;
    }
};

TEST(Morphing, CrossFadesAndFlipsDirection) {
    MorphScene s;
    Sprite& o = s.add("H0_morph_1", "Morphing");
    s.frame();
    auto* m = s.behaviour<Morphing>("H0_morph_1");
    s.run(1000);
    EXPECT_LT(m->a, 1.0f);
    EXPECT_NEAR(m->a + m->a1, 1.0f, 1e-5);
    EXPECT_NE(o.imageMap.blendColor, "1.0 1.0 1.0 1.0");
    s.run(20'000);  // a flip happens within 10 s: the owner comes back
    EXPECT_EQ(m->active, 1);
    // The altered picture cannot be loaded in the test. The error names the path built from
    // H0_morph_1, and the behaviour has carried on without the picture.
    EXPECT_TRUE(s.log.saw("Error - Can't load image data/images/H0_morph_2.png"));
}

TEST(Morphing, FindingShowsTheDialogAndTheObjectIsGoneForGood) {
    MorphScene s;
    s.add("H0_morph_1", "Morphing");
    s.frame();
    s.run(4000);  // fully showing the altered picture makes no difference
    s.click("H0_morph_1");
    EXPECT_TRUE(s.states.of<MorphDialogState>().shown);
    EXPECT_TRUE(s.played("morph"));
    EXPECT_TRUE(s.posted("0 HideMorphDialog"));
    EXPECT_EQ(s.vars.LoadInt("H0_Morph"), 1);
    EXPECT_EQ(s.tutorials.unloads, std::vector<std::string>{"Morphing"});
    ASSERT_EQ(s.effects.created.size(), 1u);
    EXPECT_EQ(s.effects.created[0]->name, "ho1");
    EXPECT_FALSE(s.morphs.isMorphing("H0_morph_1"));
    EXPECT_EQ(s.morphs.found(), 1);
    s.run(3000);
    EXPECT_EQ(s.sprite("H0_morph_1").enabled, 0);
    EXPECT_TRUE(s.effects.created[0]->destroyed);
    // The next visit starts gone.
    s.endLevel();
    Sprite& again = s.add("H0_morph_1", "Morphing");
    s.frame();
    EXPECT_EQ(again.enabled, 0);
}

TEST(Morphing, CounterLineAndPercentageUseTheLevelsTotal) {
    EXPECT_EQ(MorphCounterLine(36, 36), "36 / 36 ( 100% ) complete");
    // A third is 33.3%, written as 33. The total of 0 below must give 0% instead of a division by
    // zero.
    EXPECT_EQ(MorphCounterLine(1, 3), "1 / 3 ( 33% ) complete");
    EXPECT_EQ(MorphCounterLine(0, 0), "0 / 0 ( 0% ) complete");

    MorphScene s;
    s.add("H0_morph_1", "Morphing");
    s.frame();
    s.click("H0_morph_1");
    s.graphics.calls.clear();
    DrawMorphDialog(s.ctx, 560, 110, nullptr);
    std::vector<std::string> texts;
    for (const DrawCall& c : s.graphics.callsOf(DrawCall::Kind::Text)) texts.push_back(c.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"MORPHING OBJECTS", "Locate all 3 mysterious", "morphing objects.",
                                               "1 / 3 ( 33% ) complete"}));
    HideMorphDialog(s.ctx);
    s.graphics.calls.clear();
    DrawMorphDialog(s.ctx, 560, 110, nullptr);
    EXPECT_TRUE(s.graphics.calls.empty());
}

// The last find: the log and the dialog say that all are found, in the notes'
// words; without those words the dialog keeps to its counter and the log says why.
TEST(Morphing, TheLastFindSaysAllAreFound) {
    for (const bool worded : {true, false}) {
        MorphScene s;
        if (worded) s.notes.known["Morph_AllFound"] = "Every one found!";
        // One of the three is already found, so the two clicks below count 2 / 3 and then 3 / 3,
        // and only the second may report completion.
        s.morphs.left = {"H0_morph_1", "H5_morph_1"};
        s.add("H5_morph_1", "Morphing");
        s.add("H0_morph_1", "Morphing");
        s.frame();
        s.click("H0_morph_1");
        EXPECT_TRUE(s.log.saw("Morphing object found: H0_morph_1 (2 / 3)"));
        EXPECT_FALSE(s.log.saw("Morphing objects: all"));
        s.click("H5_morph_1");
        EXPECT_TRUE(s.log.saw("Morphing object found: H5_morph_1 (3 / 3)"));
        EXPECT_TRUE(s.log.saw("Morphing objects: all 3 found"));
        EXPECT_EQ(s.log.saw("Notes: no text for \"Morph_AllFound\""), !worded);
        s.graphics.calls.clear();
        DrawMorphDialog(s.ctx, 560, 110, nullptr);
        std::vector<std::string> texts;
        for (const DrawCall& c : s.graphics.callsOf(DrawCall::Kind::Text)) texts.push_back(c.text);
        // Title, two lines of instruction and the counter make four texts; the note's words add a
        // fifth at the end.
        ASSERT_EQ(texts.size(), worded ? 5u : 4u);
        EXPECT_EQ(texts[3], "3 / 3 ( 100% ) complete");
        if (worded) { EXPECT_EQ(texts.back(), "Every one found!"); }
    }
}

TEST(Morphing, AlteredPictureNameReplacesEveryUnderscoreOne) {
    EXPECT_EQ(MorphPicturePath("H0_morph_1"), "data/images/H0_morph_2.png");
    EXPECT_EQ(MorphPicturePath("H5_1_lamp_1"), "data/images/H5_2_lamp_2.png");
}

}  // namespace

}  // namespace qm::test
