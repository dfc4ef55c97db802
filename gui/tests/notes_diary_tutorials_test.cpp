// The notes line, the diary book and the tutorials, each on a game folder of
// its own with small pictures and data files.
#include <gtest/gtest.h>

#include <set>

#include "gui/diary_book.h"
#include "gui/notes_line.h"
#include "gui/tests/gui_fixture.h"
#include "platform/tests/test_support.h"
#include "gui/tutorials.h"
#include "ports/effects_api.h"
#include "save/var_stack.h"

namespace qm::testing {
namespace {

// Exercises the notes line, the diary book and the tutorials against XML and PNG files written
// into a temporary game folder. Each fixture writes its data first, then drives its object by
// hand: the tests advance the clock, set the mouse in the frame and call Update. Results are read
// from the object's own state and from recorded drawing, sound, effect and cursor calls. Those
// recordings pile up, so a test that asks what one frame drew has to clear them before that frame.
// Progress that belongs to the profile is checked in the variable stack the diary and the
// tutorials share with the test.
class NotesTest : public GuiFixture {
protected:
    // Writes and loads in one step, so a test can call it again to replace the notes.
    void notesFile(const std::string& body) {
        writeText(root / "localised" / "notes_eng.xml", "<notes>" + body + "</notes>");
        notes.Load();
    }
    PlayerNotes notes{ctx, root};
};

// The turn is kept per key and moves on before the text is picked: the four shows use texts 1, 2,
// 0 and 1, counted from 0.
TEST_F(NotesTest, SeveralTextsOfAKeyComeInTurnStartingWithTheSecond) {
    std::vector<std::string> voices;
    // Set before the first show, as the second text, the one with a voice, comes up first.
    notes.playVoice = [&](const std::string& v) { voices.push_back(v); };
    notesFile("<Door><t>one</t><t voice=\"door2\">two</t><t>three</t></Door>");
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        notes.showText("Door");
        shown.push_back(notes.curText);
        clock.advance(1500);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"two", "three", "one", "two"}));
    EXPECT_EQ(voices, (std::vector<std::string>{"door2", "door2"})) << "the voice comes with its own text only";
    // The game-state reset lets voices play again; the turn and the strip stay.
    notes.Reset();
    EXPECT_TRUE(notes.showing());
    EXPECT_EQ(notes.curText, "two");
    // The turn goes on from "two" to "three", so Reset did not send it back to the start.
    clock.advance(1500);
    notes.showText("Door");
    EXPECT_EQ(notes.curText, "three");
}

TEST_F(NotesTest, NopWithinASecondIsDroppedOtherKeysAreNot) {
    notesFile("<NOP><t>no</t></NOP><A><t>a</t></A><B><t>b</t></B>");
    notes.showText("NOP");
    EXPECT_TRUE(notes.showing());
    // Cleared by hand to make the dropped request visible: an accepted one would write "no" here
    // again.
    notes.curText.clear();
    clock.advance(500);
    notes.showText("NOP");
    EXPECT_EQ(notes.curText, "") << "a second NOP within a second";
    notes.showText("A");
    // Only 10 ms after the note before it, far inside the second that stops a repeated NOP.
    clock.advance(10);
    notes.showText("B");
    EXPECT_EQ(notes.curText, "b");
}

TEST_F(NotesTest, TheLineShowsForFourSecondsInOneStrip) {
    // The spaces at both ends are cut and the tab inside becomes a space.
    notesFile("<A><t>  a line\twith a tab  </t></A>");
    notes.showText("A");
    EXPECT_EQ(notes.curText, "a line with a tab") << "one line of printable text";
    notes.Update();
    EXPECT_TRUE(drew("a line with a tab"));
    // One millisecond past the four seconds the line stays up.
    clock.advance(4001);
    // Without this the text drawn by the first Update would still be found.
    graphics.calls.clear();
    notes.Update();
    EXPECT_FALSE(drew("a line with a tab"));
    EXPECT_FALSE(notes.showing());
}

TEST_F(NotesTest, ATextWiderThanTheStripGoesOnBelowBrokenBetweenWords) {
    // A real font, because line breaking depends on measured widths; the test stops if it can't be
    // loaded.
    ctx.fonts.note = graphics.loadFont(qm::test::kSerifFont, 24);
    ASSERT_TRUE(ctx.fonts.note);
    const std::string words =
        "The glass pipes in the cabinet: send the three fluids through in the right order, and something strong "
        "enough to eat through metal will drip out of the last of them.";
    notesFile("<Long><t>" + words + "</t></Long><Short><t>The door is locked.</t></Short>");
    notes.showText("Long");
    notes.Update();
    std::vector<DrawCall> lines, strips;
    for (const DrawCall& c : graphics.calls) {
        if (c.kind == DrawCall::Kind::Text) lines.push_back(c);
        if (c.kind == DrawCall::Kind::Rect) strips.push_back(c);
    }
    ASSERT_GE(lines.size(), 2u) << "one line would run off the screen";
    std::string joined;
    // Starts above the screen so that the first line passes; afterwards it holds the bottom edge
    // of the line before.
    float below = -1;
    for (const DrawCall& l : lines) {
        EXPECT_LE(l.w, 1200) << l.text;
        EXPECT_GE(l.y, below) << "each line below the one before: " << l.text;
        below = l.y + l.h;
        // Joining with single spaces gives back the source text only if every break fell on a
        // space and no word was lost, doubled or cut.
        joined += (joined.empty() ? "" : " ") + l.text;
    }
    EXPECT_EQ(joined, words) << "every word, in order, none cut";
    ASSERT_EQ(strips.size(), 1u);
    // The strip's height has to follow the number of lines, so its bottom edge must reach the last
    // line's.
    EXPECT_GE(strips[0].y + strips[0].h, lines.back().y + lines.back().h) << "the strip holds the last line";

    clock.advance(1500);
    // Cleared so that the count below covers the short note alone, which must not keep the line
    // breaks of the long one.
    graphics.calls.clear();
    notes.showText("Short");
    notes.Update();
    int texts = 0;
    for (const DrawCall& c : graphics.calls) texts += c.kind == DrawCall::Kind::Text;
    EXPECT_EQ(texts, 1);
}

TEST_F(NotesTest, BadNotesFilesShowNothingAndSayWhy) {
    // No notes file has been written yet at this point, and loading must cope with that.
    notes.Load();  // missing
    notes.showText("A");
    EXPECT_FALSE(notes.showing());
    std::string cyrillic;  // two bytes a letter, after one of one byte
    // This letter takes two bytes in UTF-8. With the single "a" in front of it, an even byte limit
    // falls in the middle of a letter.
    for (int i = 0; i < 2000; ++i) cyrillic += "\u0436";
    notesFile("<A><t>first</t></A><A><t>second</t></A><Empty/><B><t>" + std::string(5000, 'x') + "</t></B><C><t>a" +
              cyrillic + "</t></C>");
    // A, B and C remain; for the repeated key the first entry wins.
    ASSERT_EQ(notes.notes.size(), 3u) << "the duplicate and the empty note are skipped";
    EXPECT_EQ(notes.find("A")->text[0].text, "first");
    EXPECT_LE(notes.find("B")->text[0].text.size(), 300u);
    // The limit is 300 bytes. "a" plus 149 letters makes 1 + 298 = 299, and another letter would
    // need 301, so the text ends one byte short instead of keeping half a letter.
    EXPECT_EQ(notes.find("C")->text[0].text, "a" + cyrillic.substr(0, 298)) << "cut between letters";
    writeText(root / "localised" / "notes_eng.xml", "<notes><A><t>cut");
    // A file that breaks off must also drop the notes loaded before it, rather than leave old ones
    // in use.
    notes.Load();
    EXPECT_TRUE(notes.notes.empty());
}

// The mode is looked at when the task is shown: the same object refuses in mode 3 and shows the
// text once the mode is 2.
TEST_F(NotesTest, TasksAreNotShownInHardcoreMode) {
    options.gameMode = 3;
    notes.ShowTask("Find the key");
    EXPECT_FALSE(notes.showing());
    options.gameMode = 2;
    notes.ShowTask("Find the key");
    EXPECT_EQ(notes.curText, "Find the key");
}

// Gives the book three pages: the poem with pictures 0 and 3, pageA with pictures 0 and 2, and
// pageB with one. cnt counts picture places, not pictures, so places in between can be empty.
class DiaryTest : public GuiFixture {
protected:
    DiaryTest() {
        const auto images = root / "data" / "diary" / "images";
        for (const char* f : {"p0.png", "p1.png", "p2.png", "a0.png", "b0.png"}) writePng(images / f, 12, 8);
        writePng(images / "ArrowROn.png", 64, 40);
        writePng(images / "ArrowLOn.png", 64, 40);
        writePng(images / "x.png", 40, 40);
        pages("<page name=\"poem\" cnt=\"4\"><main_image index=\"0\">p0.png</main_image>"
              "<main_image index=\"3\">p2.png</main_image></page>"
              "<page name=\"pageA\" cnt=\"3\"><main_image index=\"0\">a0.png</main_image>"
              "<main_image index=\"2\">p1.png</main_image></page>"
              "<page name=\"pageB\" cnt=\"1\"><main_image index=\"0\">b0.png</main_image></page>");
        // Init comes after the pictures and the pages file are in place.
        book.Init();
        vars.SaveInt("DiaryUnlocked", 1);
    }
    // Only writes the file. The book takes it up at the next Init or Reset, so callers must follow
    // with one of them.
    void pages(const std::string& body) {
        writeText(root / "data" / "diary" / "pages.xml", "<diary>" + body + "</diary>");
    }
    // One frame of the open book with the scene faded out.
    void draw(float x = 0, float y = 0, bool click = false) {
        frame.globalAlpha = 0;
        frame.mouseX = x, frame.mouseY = y, frame.mouseHit = click ? 1 : 0;
        // Forced open, so tests don't have to play the opening animation first.
        book.state = DiaryBook::OPEN;
        book.Update();
        // Drops what was drawn before the turn took effect, leaving the second pass for
        // pictureDrawn to look at.
        graphics.calls.clear();
        book.Update();  // a turned page's picture is loaded again
    }
    // Gives the bare file name of the first matching picture, or an empty string if none was
    // drawn. The arrows lie in the same folder, so this relies on the page being the first
    // ImageRect drawn from there.
    std::string pictureDrawn() const {
        for (const auto& c : graphics.callsOf(DrawCall::Kind::ImageRect))
            if (c.image.find("diary/images/") != std::string::npos) return c.image.substr(c.image.rfind('/') + 1);
        return {};
    }
    // Declared before the book, which takes it in its constructor.
    Var_Stack vars;
    DiaryBook book{ctx, vars, root};
};

TEST_F(DiaryTest, UnlockingAPageTwiceChangesNothingAndALaterPictureReplacesIt) {
    book.Unlock("pageA", 0);
    // Entries are written "page.picture". Slot 0 is held for the poem and stays empty until that
    // is unlocked, so the first ordinary page lands at index 1.
    EXPECT_EQ(book.PageList, (std::vector<std::string>{"", "pageA.0"}));
    EXPECT_EQ(book.CurrentPage, 1);
    EXPECT_EQ(sound.calls, std::vector<std::string>{"PlaySnd diary_light"});
    book.Unlock("pageA", 0);
    EXPECT_EQ(book.PageList.size(), 2u);
    EXPECT_EQ(sound.calls.size(), 1u) << "no second notification";
    book.Unlock("pageB", 0);
    book.Unlock("pageA", 2);
    // The new picture replaces pageA's entry in place: the order is kept and nothing is added at
    // the end.
    EXPECT_EQ(book.PageList, (std::vector<std::string>{"", "pageA.2", "pageB.0"}));
    // The book turns to the page that changed, although pageB was unlocked in between.
    EXPECT_EQ(book.CurrentPage, 1);
    draw();
    EXPECT_EQ(pictureDrawn(), "p1.png") << "picture 2 of the page";
}

// The poem only moves forward: picture 3 followed by a request for 1 stays at 3. Unlocking it
// turns the book to slot 0 without losing the ordinary page in slot 1.
TEST_F(DiaryTest, ThePoemKeepsItsHighestPictureAndThePagesStayReachable) {
    book.Unlock("pageA", 0);
    book.Unlock("poem", 3);
    EXPECT_EQ(book.CurrentPage, 0);
    EXPECT_EQ(book.CurrentPoemPage, 3);
    book.Unlock("poem", 1);
    EXPECT_EQ(book.CurrentPoemPage, 3);
    draw();
    EXPECT_EQ(pictureDrawn(), "p2.png");
    EXPECT_EQ(book.UnlockedPage, 1) << "the page unlocked before the poem is still behind the right arrow";
}

TEST_F(DiaryTest, ArrowsStopAtTheFirstAndTheLastPage) {
    book.Unlock("poem", 0);
    book.Unlock("pageA", 0);
    // Set by hand to the last page, index 1 of two, so the first click tests the right-hand end.
    book.CurrentPage = 1;
    // The click points lie 5 inside each arrow's corner on both axes: (638, 630) for the right
    // arrow and (498, 630) for the left.
    const float rx = 633 + 5, ry = 625 + 5, lx = 493 + 5;
    draw(rx, ry, true);
    EXPECT_EQ(book.CurrentPage, 1) << "no page after the last";
    draw(lx, ry, true);
    EXPECT_EQ(book.CurrentPage, 0);
    EXPECT_EQ(pictureDrawn(), "p0.png");
    draw(lx, ry, true);
    EXPECT_EQ(book.CurrentPage, 0) << "no page before the poem";
    draw(rx, ry, true);
    EXPECT_EQ(book.CurrentPage, 1);
}

// Collects the distinct rates over many turns and compares the complete sets, so a value outside
// the range fails, and so does one that never comes up.
TEST_F(DiaryTest, TurningAPageRustlesAtARandomRateTheLeftArrowLower) {
    // The fixed seed matters: 40 draws a side have to hit every possible rate, and another seed or
    // fewer rounds might miss one.
    Random random{3};
    ctx.random = &random;
    book.Unlock("poem", 0);
    book.Unlock("pageA", 0);
    const float rx = 633 + 5, ry = 625 + 5, lx = 493 + 5;
    std::set<std::string> right, left;
    for (int i = 0; i < 40; ++i) {
        sound.calls.clear();
        // Back to the last page each round, so both the left and the right click have a page to
        // turn to.
        book.CurrentPage = 1;
        draw(lx, ry, true);
        draw(rx, ry, true);
        std::vector<std::string> rates;
        // The prefix is 15 characters long, so substr(15) leaves just the rate, such as "0.40".
        for (const std::string& c : sound.calls)
            if (c.rfind("setRate paper1 ", 0) == 0) rates.push_back(c.substr(15));
        // One rate per turn, in click order: the left arrow's first, then the right arrow's.
        ASSERT_EQ(rates.size(), 2u);
        left.insert(rates[0]);
        right.insert(rates[1]);
    }
    EXPECT_EQ(right, (std::set<std::string>{"0.40", "0.50", "0.60", "0.70", "0.80", "0.90", "1.00"}));
    EXPECT_EQ(left, (std::set<std::string>{"0.40", "0.50", "0.60", "0.70", "0.80"}));
}

// Over the two ribbon tabs the open book shows the hand, elsewhere the arrow,
// at the hotspots' pace; a click turns the page and leaves the pointer alone.
TEST_F(DiaryTest, ThePointerShowsTheHandOverTheTabsAndTheArrowElsewhere) {
    std::vector<int> shapes;
    book.hooks.setCursor = [&](int shape) { shapes.push_back(shape); };
    // Traced by the clock: hand at 0 ms, no change at 20 ms, arrow at 40 ms, hand again at 80 ms.
    // The click at 120 ms is off the tabs but sets no shape, which leaves 1, 0, 1.
    draw(1100, 200);  // the poem tab
    clock.advance(20);
    draw(600, 300);  // too soon for a change
    clock.advance(20);
    draw(600, 300);
    clock.advance(40);
    draw(1150, 500);  // the return tab
    clock.advance(40);
    frame.mouseX = 600, frame.mouseY = 300, frame.mouseHit = 1;
    book.Update();
    EXPECT_EQ(shapes, (std::vector<int>{1, 0, 1}));
}

// The icon stands on its plate, drawn from the plate's corner at its own
// size whatever the icon's scale, before the icon itself.
TEST_F(DiaryTest, TheIconIsDrawnOnItsPlate) {
    writePng(root / "data" / "gui" / "images" / "diary_bg.png", 200, 90);
    // Set before the layout is loaded and drawn, so that the icon has a book to refer to.
    ctx.diary = &book;
    layout("gui", "<Diary name=\"diary\"><parent>Null</parent><position>62 690</position><size>80 80</size>"
                  "<imageName>strip.png</imageName><cell>40 40</cell><count>3</count><sequence>0 1 2</sequence>"
                  "<mouseEvent>1</mouseEvent><loop>0</loop><animSpeed>10</animSpeed><text/></Diary>");
    pass(0, 0);
    const auto images = graphics.callsOf(DrawCall::Kind::Image);
    ASSERT_GE(images.size(), 2u);
    EXPECT_NE(images[0].image.find("diary_bg.png"), std::string::npos);
    // The plate's corner is offset from the icon's position: 62 - 115 = -53 and 690 - 30 = 660, so
    // it begins left of the screen's edge.
    EXPECT_FLOAT_EQ(images[0].x, 62 - 115);
    EXPECT_FLOAT_EQ(images[0].y, 690 - 30);
    EXPECT_FLOAT_EQ(images[0].scaleX, 1);
    EXPECT_NE(images[1].image.find("strip.png"), std::string::npos);
    // The icon's scale is its size over its cell, 80 / 40 = 2, while the plate stays at 1.
    EXPECT_FLOAT_EQ(images[1].scaleX, 2) << "the icon keeps its own scale";
}

TEST_F(DiaryTest, TheIconOpensTheBookOnlyOnceTheDiaryIsUnlocked) {
    int fades = 0, barOpened = 0;
    // Counts outs minus ins: 1 while the scene is faded out, 0 once each fade out has been undone.
    book.hooks.fadeScene = [&](bool out) { fades += out ? 1 : -1; };
    book.hooks.inventoryBar = [&](bool open) { barOpened += open ? 1 : 0; };
    // Undoes the unlocking done by the fixture's constructor.
    vars.SaveInt("DiaryUnlocked", 0);
    book.OnIconClick();
    EXPECT_FALSE(book.isOpened());
    vars.SaveInt("DiaryUnlocked", 1);
    book.OnIconClick();
    EXPECT_TRUE(book.isOpened());
    EXPECT_EQ(fades, 1);
    book.state = DiaryBook::OPEN;
    // A point 20 inside the button's corner on both axes, (1160, 30).
    draw(1140 + 20, 10 + 20, true);  // the close button
    EXPECT_EQ(book.state, DiaryBook::CLOSING);
    EXPECT_EQ(fades, 0);
    EXPECT_EQ(barOpened, 0) << "only the icon's click brings the bar back";
    // Opened again by hand to compare the other way of closing; this one also asks for the
    // inventory bar.
    book.state = DiaryBook::OPEN;
    book.OnIconClick();
    EXPECT_EQ(book.state, DiaryBook::CLOSING);
    EXPECT_EQ(barOpened, 1);
}

TEST_F(DiaryTest, BadPagesFilesAreSkippedWithALogLine) {
    // Only "ok" and "out" are valid here. The repeated name, the name with a dot, the one with a
    // space and the oversized count are each dropped without stopping the rest of the file.
    pages("<page name=\"ok\" cnt=\"1\"><main_image index=\"0\">a0.png</main_image></page>"
          "<page name=\"ok\" cnt=\"1\"/>"
          "<page name=\"bad.name\" cnt=\"1\"/>"
          "<page name=\"two words\" cnt=\"1\"><main_image index=\"0\">a0.png</main_image></page>"
          "<page name=\"huge\" cnt=\"100000\"/>"
          "<page name=\"out\" cnt=\"1\"><main_image index=\"5\">a0.png</main_image>"
          "<main_image index=\"0\">../../secret.png</main_image></page>");
    // Reset reads the pages file again, so the constructor's three pages are gone.
    book.Reset();
    ASSERT_EQ(book.diaryPages.size(), 2u);
    // Neither picture of this page is usable: index 5 lies beyond its count of 1, and the other
    // path leads out of the folder. The page itself stays.
    EXPECT_EQ(book.findPage("out")->main_list[0].name, "") << "no picture outside the diary folder";
    book.Unlock("out", 0);
    draw();
    EXPECT_EQ(pictureDrawn(), "");
    book.Unlock("missing", 0);
    // Still the empty poem slot and "out": unlocking an unknown page adds nothing.
    EXPECT_EQ(book.PageList.size(), 2u);
    writeText(root / "data" / "diary" / "pages.xml", "<diary><page name=");
    book.Reset();
    EXPECT_TRUE(book.diaryPages.empty());
}

// Has pictures for two steps, Walk and UseItem; a step with any other name has none to show.
class TutorialsTest : public GuiFixture {
protected:
    TutorialsTest() {
        writePng(root / "data" / "gui" / "images" / "tutorials" / "Walk.png", 12, 8);
        writePng(root / "data" / "gui" / "images" / "tutorials" / "UseItem.png", 12, 8);
    }
    // Plays frames of 40 ms in scene "H0", so 1000 ms is 25 updates. The calls are cleared before
    // each one, which leaves just the last frame's drawing to check afterwards.
    void runFor(int ms) {
        for (int t = 0; t < ms; t += 40) {
            graphics.calls.clear();
            tutorials.Update("H0");
            clock.advance(40);
        }
    }
    Var_Stack vars;
    RecordingEffects effects;
    Tutorials tutorials{ctx, vars, effects, root};
};

TEST_F(TutorialsTest, EachStepShowsOnceFadingInAndOutWithItsMarker) {
    // A step requested before Start is ignored and not marked as done, since the same request
    // works right after it.
    tutorials.Load("Walk");
    EXPECT_FALSE(tutorials.stepShowing()) << "no run started";
    tutorials.Start();
    tutorials.Load("Walk");
    ASSERT_EQ(tutorials.stepShowing(), "Walk");
    ASSERT_EQ(effects.created.size(), 1u);
    EXPECT_EQ(effects.created[0]->name, "hint1");
    EXPECT_EQ(effects.created[0]->x, 657);
    EXPECT_EQ(effects.created[0]->y, 510);
    runFor(1000);
    EXPECT_FLOAT_EQ(tutorials.a, 1.0f);
    EXPECT_TRUE(drew("[ Skip Tutorials ]"));
    tutorials.Unload("UseItem");
    EXPECT_EQ(tutorials.stepShowing(), "Walk") << "another step's name leaves the picture";
    // The marker goes at the first Unload, even one that names another step, while the picture
    // waits for its own.
    EXPECT_TRUE(effects.created[0]->destroyed);
    tutorials.Unload("Walk");
    // Unload only begins the fade; the step counts as showing until that has run out.
    runFor(500);
    EXPECT_FALSE(tutorials.stepShowing());
    tutorials.Load("Walk");
    EXPECT_FALSE(tutorials.stepShowing()) << "shown once";
    EXPECT_EQ(vars.LoadString("TutorialsDone"), "Walk") << "kept with the profile";
}

// A step's picture explains the scene it came up in (its arrow points at a
// thing there): in a close-up reached meanwhile it is not drawn, and it is
// there again on the way back.
TEST_F(TutorialsTest, AStepIsDrawnOnlyInTheSceneItCameUpIn) {
    tutorials.Start();
    tutorials.Load("UseItem");
    runFor(1000);
    ASSERT_TRUE(drew("[ Skip Tutorials ]"));
    // Cleared so that the next check sees nothing but the update in the other scene.
    graphics.calls.clear();
    tutorials.Update("W2");
    EXPECT_TRUE(graphics.calls.empty()) << "nothing of the step over the close-up";
    EXPECT_EQ(tutorials.stepShowing(), "UseItem") << "it waits, it is not done";
    runFor(40);
    EXPECT_TRUE(drew("[ Skip Tutorials ]"));
    // Closed while the player is elsewhere, it still fades out and ends.
    tutorials.Unload("UseItem");
    // A loop of its own, because runFor passes "H0" and this fade has to run out in "W2", where
    // the step is not drawn.
    for (int t = 0; t < 1000; t += 40) {
        tutorials.Update("W2");
        clock.advance(40);
    }
    EXPECT_FALSE(tutorials.stepShowing());
}

// What a request does depends on the phase of the current step: it is ignored during the fade in,
// a repeat changes nothing while the step is fully shown, and during the fade out the new step
// takes over.
TEST_F(TutorialsTest, ARequestWaitsForTheFadeInLeavesAShownStepAndCutsAFadeOutShort) {
    tutorials.Start();
    tutorials.Load("Walk");
    tutorials.Load("UseItem");  // while Walk fades in: ignored
    EXPECT_EQ(tutorials.stepShowing(), "Walk");
    runFor(1000);
    // Walk again, fully shown and already done: nothing changes.
    tutorials.Load("Walk");
    EXPECT_EQ(tutorials.stepShowing(), "Walk");
    EXPECT_FLOAT_EQ(tutorials.a, 1.0f);
    // Still one effect in all: neither the ignored request nor the repeated one created another
    // marker.
    ASSERT_EQ(effects.created.size(), 1u);
    EXPECT_FALSE(effects.created[0]->destroyed) << "its marker stays";
    runFor(80);
    bool drawn = false;
    for (const DrawCall& c : graphics.calls) drawn = drawn || c.image.find("Walk.png") != std::string::npos;
    EXPECT_TRUE(drawn) << "its picture stays";
    // Fading out: the next step takes its place at once.
    tutorials.Unload("Walk");
    // Two frames, which leaves Walk partway through its fade out when the next request comes.
    runFor(80);
    tutorials.Load("UseItem");
    EXPECT_EQ(tutorials.stepShowing(), "UseItem");
    // The new step begins its own fade in from zero instead of taking over the old one's
    // brightness.
    EXPECT_FLOAT_EQ(tutorials.a, 0.0f);
}

TEST_F(TutorialsTest, TheSkipLinkEndsTheTutorialsForGood) {
    tutorials.Start();
    tutorials.Load("UseItem");
    runFor(200);
    // A point on the skip link, pressed for this one update.
    frame.mouseX = 1000, frame.mouseY = 95, frame.mouseHit = 1;
    tutorials.Update("H0");
    // The hit flag is cleared, so whatever handles the mouse later in the frame doesn't act on the
    // same click.
    EXPECT_EQ(frame.mouseHit, 0) << "the click is the link's";
    EXPECT_EQ(tutorials.tutorialState(), 2);
    // The ended state is also written to the variables, next to the copy held in the object.
    EXPECT_EQ(vars.LoadInt("TutorialsState"), 2);
    EXPECT_FALSE(tutorials.stepShowing());
    // Walk has never been shown, so it is the ended state that refuses it, not the list of
    // finished steps.
    tutorials.Load("Walk");
    EXPECT_FALSE(tutorials.stepShowing());
}

TEST_F(TutorialsTest, AMissingPictureOrABadStepNameShowsNoPicture) {
    tutorials.Start();
    // The name becomes part of a picture's path, so one that climbs out of the folder is refused
    // outright.
    tutorials.Load("../x");
    EXPECT_FALSE(tutorials.stepShowing());
    // A well-formed name without a file is a milder case: five updates have to pass without
    // drawing a picture.
    tutorials.Load("Diary");  // no picture in this folder
    runFor(200);
    EXPECT_EQ(graphics.callsOf(DrawCall::Kind::ImageRect).size(), 0u);
}

}  // namespace
}  // namespace qm::testing
