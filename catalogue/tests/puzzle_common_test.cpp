/*
 * Drives the controls that puzzles share (skip meter, help picture, close button) through a
 * scripted scene with a simulated clock, then checks which class names the registry knows. The
 * meter tests follow one path: choose a mode, place the button, call MFSkip::Start, run the clock
 * and read the state, which is 1 while filling, 2 when ready and 0 without a meter. A return visit
 * needs endLevel and then enter, which places the button again; the meter's time outlives that
 * pair unless the scene changes or the game state is reset.
 */
#include "catalogue/tests/catalogue_fixture.h"

#include <gtest/gtest.h>

namespace qm::test {

namespace {

// A puzzle scene with its skip button at (700, 700): the meter's ready
// button is then at x 872..952, y 683..713.
struct SkipScene : CatalogueScene {
    // The completion callback captures this, so a SkipScene must not be copied or moved once
    // built.
    explicit SkipScene(std::int16_t mode) : CatalogueScene("PX") {
        options.gameMode = mode;
        // Milliseconds per pixel of fill: at 300 the 126 s of casual mode make 420 pixels, and the
        // same 420 at 400 take 168 s in advanced mode.
        options.skipFillDivisorMs = mode == CASUAL_MODE ? 300 : mode == ADVANCED_MODE ? 400 : 500;
        catalogue.addSkip("PX", [this](BehaviourContext& c) {
            ++skipped;
            Complete(
                c, Completion{
                       {"sucess"}, {{"PX_Completed", 1}}, {{"PX-Lock", "Finish", 0}}, {}, {{"CloseWin", 1000}}, {}, 0});
        });
        enter();
    }
    // Kept apart from the constructor so that a test can come back after endLevel. The button is
    // named PX_skip even when setScene has chosen another scene.
    void enter() {
        add("PX_skip", "Skip", "", {700, 700});
        frame();
    }
    int skipState() { return states.of<SkipState>().state; }
    // Counts runs of the completion callback, apart from penalties, which can rise without it.
    int skipped = 0;
};

TEST(SkipMeter, ModeOneIsReadyAfter126SecondsAndKeepsItsTimeAcrossVisits) {
    SkipScene s(CASUAL_MODE);
    EXPECT_EQ(MFSkip::Start(s.ctx), s.clock.millis());
    s.run(125'000);
    EXPECT_EQ(s.skipState(), 1);
    s.run(1'100);
    EXPECT_EQ(s.skipState(), 2);

    // Another visit: 60 s in, leave, come back: ready 66 s later.
    SkipScene t(CASUAL_MODE);
    MFSkip::Start(t.ctx);
    t.run(60'000);
    t.endLevel();
    t.run(30'000);  // time away does not count
    t.enter();
    MFSkip::Start(t.ctx);
    // 60 s + 65.5 s = 125.5 s, just short of 126 s; the next 600 ms cross the mark.
    t.run(65'500);
    EXPECT_EQ(t.skipState(), 1);
    t.run(600);
    EXPECT_EQ(t.skipState(), 2);
}

TEST(SkipMeter, FillRateFollowsTheModeAndModeThreeHasNoMeter) {
    SkipScene advanced(ADVANCED_MODE);
    MFSkip::Start(advanced.ctx);
    advanced.run(167'000);
    EXPECT_EQ(advanced.skipState(), 1);
    advanced.run(1'100);
    EXPECT_EQ(advanced.skipState(), 2);

    SkipScene hard(HARDCORE_MODE);
    // Start answers 0 here instead of the clock's time, and the state stays 0 however long the
    // scene runs.
    EXPECT_EQ(MFSkip::Start(hard.ctx), 0);
    hard.run(200'000);
    EXPECT_EQ(hard.skipState(), 0);
    EXPECT_EQ(hard.sprite("PX_skip").visible, 0);

    // Before a mode is chosen the meter fills at 360 ms per pixel.
    SkipScene none(NO_MODE);
    // The constructor gives NO_MODE the last divisor, 500, so it is cleared to reach the fallback
    // rate.
    none.options.skipFillDivisorMs = 0;
    EXPECT_EQ(MFSkip::fillRate(none.ctx), 360);
}

TEST(SkipMeter, AnotherPuzzleStartsFromZero) {
    SkipScene s(CASUAL_MODE);
    MFSkip::Start(s.ctx);
    s.run(100'000);
    s.endLevel();
    s.setScene("PY");
    s.enter();
    MFSkip::Start(s.ctx);
    // Had the time carried over, 100 s + 100 s would have passed 126 s and the state would be 2.
    // The button's name is unchanged, so the scene alone tells the puzzles apart.
    s.run(100'000);
    EXPECT_EQ(s.skipState(), 1);
}

TEST(SkipMeter, HoverShowsThePenaltyNoteAndAClickCompletesWithThePenalty) {
    SkipScene s(CASUAL_MODE);
    MFSkip::Start(s.ctx);
    s.run(127'000);
    ASSERT_EQ(s.skipState(), 2);
    // Inside the ready button's area, x 872..952 and y 683..713.
    s.frameState.mouseX = 900;
    s.frameState.mouseY = 700;
    s.frame();
    s.frame();
    ASSERT_EQ(s.notes.texts.size(), 1u);
    EXPECT_EQ(s.notes.texts[0], "Skipping a puzzle adds 15 minutes to your game time.");
    s.clickAt(900, 700);
    EXPECT_EQ(s.skipped, 1);
    EXPECT_EQ(s.penalties, 1);
    EXPECT_EQ(s.skipState(), 0);
    EXPECT_EQ(s.vars.LoadInt("PX_Completed"), 1);
    EXPECT_TRUE(s.posted("12 PX-Lock Finish"));
    EXPECT_EQ(s.sprite("PX_skip").visible, 0);
    // A click on the bar while it is filling does nothing.
    s.clickAt(900, 700);
    // The state is already 0, so a second click on the same spot must not run the callback again.
    EXPECT_EQ(s.skipped, 1);
}

TEST(SkipMeter, SceneWithoutAPuzzleStillTakesThePenalty) {
    SkipScene s(CASUAL_MODE);
    s.endLevel();
    // The callback is registered for PX only, so H1 has nothing to complete.
    s.setScene("H1");
    s.enter();
    MFSkip::Start(s.ctx);
    s.run(127'000);
    s.clickAt(900, 700);
    EXPECT_EQ(s.skipped, 0);
    EXPECT_EQ(s.penalties, 1);
    EXPECT_TRUE(s.log.saw("Skip - no puzzle to complete in H1"));
}

TEST(SkipMeter, MissingPicturesStillDrawTheBarAndItsText) {
    SkipScene s(CASUAL_MODE);
    MFSkip::Start(s.ctx);
    // Drops the draws of earlier frames so that only the next frame is judged.
    s.graphics.calls.clear();
    s.frame();
    EXPECT_FALSE(s.graphics.callsOf(DrawCall::Kind::Rect).empty());
    EXPECT_FALSE(s.graphics.callsOf(DrawCall::Kind::Text).empty());
}

TEST(SkipMeter, GameStateResetForgetsTheMeter) {
    SkipScene s(CASUAL_MODE);
    MFSkip::Start(s.ctx);
    s.run(50'000);
    s.endLevel();
    s.states.ResetGameState();
    s.enter();
    MFSkip::Start(s.ctx);
    // With the first 50 s kept this would make 150 s, past the 126 s mark.
    s.run(100'000);
    EXPECT_EQ(s.skipState(), 1);  // 50 s were forgotten
}

TEST(Help, ClickShowsItAClickOutsideHidesItAndAMissingPictureIsLogged) {
    CatalogueScene s("PX");
    s.add("PX_help", "Help");
    s.frame();
    EXPECT_TRUE(s.log.saw("Help - no help picture for PX"));
    s.click("PX_help");
    auto* help = s.behaviour<Help>("PX_help");
    EXPECT_EQ(help->visible, 1);
    // Puzzles read this shared flag to ignore clicks while the picture is up, so it has to change
    // together with visible.
    EXPECT_EQ(s.states.of<HelpState>().shown, 1);
    s.clickAt(10, 10);  // too soon after opening
    EXPECT_EQ(help->visible, 1);
    s.run(700);
    s.clickAt(10, 10);
    EXPECT_EQ(help->visible, 0);
    EXPECT_EQ(s.states.of<HelpState>().shown, 0);
}

TEST(XButton, ClickGoesBackAndHoverTints) {
    CatalogueScene s("W2");
    int cursor = 0;
    s.ctx.host.SetCursorState = [&](int c) { cursor = c; };
    s.ctx.host.CursorState = [&] { return cursor; };
    int closing = 0;
    s.ctx.host.CloseButtonPressed = [&] { ++closing; };
    s.add("W2_x", "XButton");
    s.frame();
    s.hover("W2_x", 50);
    EXPECT_EQ(s.sprite("W2_x").imageMap.blendColor, "255 5 0 0.7");
    EXPECT_EQ(cursor, 1);
    // A frame without a new hover gives the cursor back.
    s.frame(50);
    EXPECT_EQ(cursor, 0);
    s.frame(50);
    s.click("W2_x");
    s.run(100);
    EXPECT_TRUE(s.posted("0 CloseWin"));
    EXPECT_EQ(closing, 1);
}

TEST(Registry, EveryCatalogueTypeIsRegisteredUnderItsClassName) {
    CatalogueScene s;
    for (const char* name :
         {"W2_Class", "Morphing", "Decor", "Cookie", "DiaryEntery", "Sequencer", "XButton", "Skip", "HangingClass",
          "Gun_Class", "H17_Class", "Help", "baloon", "SGuide", "Fish", "PondGui", "P2_Class", "glassClass"})
        EXPECT_TRUE(s.registry.has(name)) << name;
    // The ambient behaviours register themselves elsewhere.
    for (const char* name : {"CurtainClass", "Beetle", "Lighting"}) EXPECT_FALSE(s.registry.has(name)) << name;
    // A near miss in letter case leaves the object plain with a line; a
    // scene role says nothing.
    std::vector<std::string> lines;
    s.registry.report = [&](const std::string& l) { lines.push_back(l); };
    EXPECT_EQ(s.add("x", "W2_class").customClass, nullptr);
    EXPECT_EQ(s.add("z", "IO_Class").customClass, nullptr);
    // Comparing the whole list also proves that IO_Class added no line.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Behaviour class W2_class is not W2_Class (letter case counts): the object stays plain"}));
}

}  // namespace

}  // namespace qm::test
