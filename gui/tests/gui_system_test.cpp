/*
 * Drives the GUI tree from layout text to drawn pictures and taken clicks. image() and window()
 * write the XML of one object, the fixture's layout() saves it as a .mfg file and loads it, and
 * the tests then read the objects directly or after pass(), which draws one frame and moves the
 * virtual clock on by 40 ms. A test starts with an empty tree, but several layouts within one test
 * add to the same tree. Images start hidden and windows shown, so a picture needs showGui or its
 * parent's Show() before a pass draws it.
 */
#include "gui/widgets.h"
#include "gui/tests/gui_fixture.h"

namespace qm::testing {
namespace {

// A picture object of a kind, with the properties every kind reads.
std::string image(const std::string& kind, const std::string& name, const std::string& parent, const std::string& pos,
                  const std::string& extra = "") {
    // The frame values fit strip.png of the fixture, 120 x 40 cut into three 40 x 40 cells.
    // Several tests find and replace exact pieces of this string, such as "<loop>0" or "<cell>40
    // 40", with a fixed length, so a change of wording or spacing here must be made there too.
    // extra goes in after the common properties.
    return "<" + kind + " name=\"" + name + "\"><parent>" + parent + "</parent><position>" + pos +
           "</position><size>40 40</size><imageName>strip.png</imageName><cell>40 40</cell><count>3</count>"
           "<sequence>0 1 2</sequence><mouseEvent>1</mouseEvent><loop>0</loop><animSpeed>3</animSpeed><text>t</text>" +
           extra + "</" + kind + ">";
}

std::string window(const std::string& name, const std::string& parent, const std::string& pos) {
    return "<MFWindow name=\"" + name + "\"><parent>" + parent + "</parent><position>" + pos +
           "</position><size>300 200</size></MFWindow>";
}

class GuiSystemTest : public GuiFixture {};

TEST_F(GuiSystemTest, BuildsTheTreeAndFindsTwoLevelsDeep) {
    // The second "pic" has no parent, so it stands beside "win" at the top and the tree has two
    // roots. Its name is the same as that of the child on purpose, to show which of the two a
    // search returns.
    layout("gui", window("win", "Null", "100 50") + image("GImage", "pic", "win", "10 20") +
                      image("GImage", "deep", "pic", "1 1") + image("GImage", "pic", "Null", "500 500"));
    ASSERT_EQ(gui.GUI_SCENE.size(), 2u);
    GuiObject* win = gui.findObject("win");
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->showGui, 1);
    GuiObject* pic = gui.findObject("pic");
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->parentObject, win) << "the first object of a name wins";
    EXPECT_EQ(pic->showGui, 0) << "images start hidden";
    // The layout gives steps per second and the object keeps milliseconds per step: 1000 / 3 is
    // 333.
    EXPECT_EQ(pic->animSpeed, 333);
    EXPECT_EQ(pic->cnt, 3);
    EXPECT_EQ(gui.findObject("deep"), nullptr) << "grandchildren are not found";
    ASSERT_EQ(pic->children.size(), 1u);
    // 100 of the window plus 10 of the picture. The grandchild below gets 10 + 1 = 11, not 111,
    // because the window's 100 is not carried down a second level.
    EXPECT_FLOAT_EQ(pic->resolvedX(), 110);
    EXPECT_FLOAT_EQ(pic->children[0]->resolvedX(), 11) << "only the direct parent's position is added";
}

TEST_F(GuiSystemTest, BadLayoutsAreReportedAndTheRestLoads) {
    struct Case {
        const char* what;
        std::string body;
        const char* logged;
    };
    // Each body breaks one rule, and the message names the property at fault. Where image() is
    // reused, the replaced length must equal the text searched for: "strip.png" is 9 characters,
    // "<cell>40 40" is 11 and "<animSpeed>3" is 12.
    const Case cases[] = {
        {"unknown kind", "<Gizmo name=\"g\"/>", "unknown object kind \"Gizmo\""},
        {"unknown parent", image("GImage", "orphan", "nobody", "1 1"), "unknown parent \"nobody\""},
        {"missing picture",
         "<GImage name=\"m\"><parent>Null</parent><position>1 1</position><size>5 5</size>"
         "<imageName>nothing.png</imageName><cell>5 5</cell><count>1</count><sequence>0</sequence>"
         "<mouseEvent>0</mouseEvent><loop>0</loop><animSpeed>1</animSpeed><text/></GImage>",
         "GUI image missing"},
        {"path outside the folder",
         image("GImage", "up", "Null", "1 1", "")
             .replace(image("GImage", "up", "Null", "1 1", "").find("strip.png"), 9, "../x.png"),
         "not a picture name"},
        {"negative size",
         "<MFWindow name=\"n\"><parent>Null</parent><position>0 0</position><size>-5 10</size></MFWindow>",
         "size is out of range"},
        {"huge size",
         "<MFWindow name=\"h\"><parent>Null</parent><position>0 0</position><size>1e9 10</size></MFWindow>",
         "size is out of range"},
        {"huge cell",
         image("GImage", "c", "Null", "1 1")
             .replace(image("GImage", "c", "Null", "1 1").find("<cell>40 40"), 11, "<cell>6e13 40"),
         "cell is not a frame size"},
        {"bad position",
         "<MFWindow name=\"p\"><parent>Null</parent><position>1,2</position><size>1 1</size></MFWindow>",
         "position needs 2 numbers"},
        {"zero speed",
         image("GImage", "z", "Null", "1 1")
             .replace(image("GImage", "z", "Null", "1 1").find("<animSpeed>3"), 12, "<animSpeed>0"),
         "animSpeed must be at least 1"},
        {"missing property", "<MFWindow name=\"q\"><parent>Null</parent><size>1 1</size></MFWindow>",
         "position is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this a message of an earlier case would satisfy the check, as two cases expect
        // the same "size is out of range".
        log.clearRecent();
        const std::size_t before = gui.GUI_SCENE.size();
        layout("bad", c.body + window("after", "Null", "0 0"));
        EXPECT_TRUE(log.saw(c.logged));
        EXPECT_NE(gui.findObject("after"), nullptr) << "loading goes on";
        // From the second case on, findObject("after") would also find the window of an earlier
        // case, so the growth of the tree is what shows that this one was loaded. It is a lower
        // bound, since some faulty objects, such as "z", are kept as well.
        EXPECT_GE(gui.GUI_SCENE.size(), before + 1);
        pass(1, 1, true);  // and a frame with everything runs
    }
    // A speed of 0 would divide by zero; it is reported and taken as 1, which gives 1000 / 1 ms a
    // step. The object is still there because the loop never empties the tree.
    EXPECT_EQ(gui.findObject("z")->animSpeed, 1000);
    // A cell beyond int's range loads no picture (its conversion to int was
    // undefined: the sanitizer build stops there).
    EXPECT_EQ(gui.findObject("c")->image, nullptr);

    // Colour channels far outside a byte end at its ends.
    layout("colour", image("Button", "b", "Null", "1 1", "<color>1e20 -1e20 128</color>"));
    const GuiObject* b = gui.findObject("b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::vector<int>({b->r, b->g, b->b}), std::vector<int>({255, 0, 128}));
}

TEST_F(GuiSystemTest, UnreadableFilesLoadNothing) {
    gui.LoadGui("absent");
    EXPECT_TRUE(log.saw("Error - Can't find file: "));
    writeText(root / "data" / "gui" / "broken.mfg", "<gui><MFWindow name=\"x\">");
    gui.LoadGui("broken");
    writeText(root / "data" / "gui" / "entities.mfg",
              "<!DOCTYPE gui [<!ENTITY big \"aaaaaaaa\">]><gui><MFWindow name=\"&big;\"/></gui>");
    gui.LoadGui("entities");
    // Two, for the unclosed file and the one that declares an entity. The absent file has its own
    // message and is not counted here.
    EXPECT_EQ(log.count("GUI layout cannot be read"), 2u);
    EXPECT_TRUE(gui.GUI_SCENE.empty());
}

TEST_F(GuiSystemTest, HiddenObjectsAreNeitherDrawnNorTouchedButTheirVisibleChildrenAre) {
    layout("gui", window("win", "Null", "0 0") + image("GImage", "a", "win", "100 100") +
                      image("GImage", "b", "Null", "300 300") + image("GImage", "c", "b", "10 10"));
    gui.findObject("a")->showGui = 1;
    gui.findObject("c")->showGui = 1;
    pass(0, 0);
    // pass() clears the recorded calls before it draws, so these are the pictures of that single
    // frame: "a" and "c", with the hidden "b" left out.
    const auto drawn = graphics.callsOf(DrawCall::Kind::Image);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_FLOAT_EQ(drawn[0].x, 100);
    EXPECT_FLOAT_EQ(drawn[1].x, 310) << "a visible child of a hidden parent is drawn at the resolved position";
}

TEST_F(GuiSystemTest, AClickIsTakenOnlyByAShownWidgetUnderThePointer) {
    // A hint button, a button in a child of a window, a plain picture and a
    // hidden button, apart from one another.
    layout("gui", image("Hint", "hint", "Null", "100 100") + window("win", "Null", "0 0") +
                      image("Button", "b", "win", "300 100") + image("GImage", "pic", "Null", "500 100") +
                      image("Button", "hidden", "Null", "700 100"));
    // Show() also reaches the direct child "b", which would otherwise stay hidden and take no
    // click.
    gui.findObject("win")->Show();
    gui.findObject("pic")->showGui = 1;
    struct Case {
        float x, y;
        int hud;
        bool taken;
        const char* what;
    };
    // The first two cases differ in hud alone, so the hint button's answer turns on it.
    // TakesClick() reads the mouse position from frame, so no pass is needed between cases.
    const Case cases[] = {
        {100, 100, 1, true, "the hint button"},
        {100, 100, 0, false, "the hint button while no level shows"},
        {300, 100, 1, true, "a shown button of a shown window"},
        {500, 100, 1, false, "a picture takes no click"},
        {700, 100, 1, false, "a hidden button"},
        {100, 300, 1, false, "the scene beside the widgets"},
    };
    for (const Case& c : cases) {
        hud = c.hud;
        frame.mouseX = c.x, frame.mouseY = c.y;
        EXPECT_EQ(gui.TakesClick(), c.taken) << c.what;
    }
}

TEST_F(GuiSystemTest, ShowAndHideReachDirectChildrenOnly) {
    layout("gui", window("win", "Null", "0 0") + image("GImage", "a", "win", "1 1") + image("GImage", "g", "a", "1 1"));
    GuiObject* win = gui.findObject("win");
    GuiObject* a = gui.findObject("a");
    win->Show();
    EXPECT_EQ(a->showGui, 1);
    EXPECT_EQ(a->children[0]->showGui, 0);
    // Set by hand so that Hide() would have something to change if it went down to the grandchild.
    a->children[0]->showGui = 1;
    win->Hide();
    EXPECT_EQ(win->showGui, 0);
    EXPECT_EQ(a->showGui, 0);
    EXPECT_EQ(a->children[0]->showGui, 1);
}

TEST_F(GuiSystemTest, SequencesStopOrLoopAndQueuedRestartsHappenOnce) {
    layout("gui", image("GImage", "once", "Null", "100 100") +
                      image("GImage", "loop", "Null", "300 100")
                          .replace(image("GImage", "loop", "Null", "300 100").find("<loop>0"), 7, "<loop>1"));
    GuiObject* once = gui.findObject("once");
    GuiObject* loop = gui.findObject("loop");
    once->showGui = loop->showGui = 1;
    // Only "once" is started here; the looping picture is expected to play without a call.
    once->PlayAnim();
    // 1600 ms hold four steps of 333 ms, more than the three-entry sequence needs to reach its
    // end.
    for (int i = 0; i < 40; ++i) pass(0, 0);  // 1.6 s at 333 ms a step
    EXPECT_EQ(once->play, 0);
    EXPECT_EQ(once->frame, 2) << "a non-looping sequence stops on its last entry";
    EXPECT_EQ(loop->play, 1);

    // Asked for twice before a pass, the restart is done once: a single pass empties the whole
    // queue and leaves nothing to restart the sequence a frame later.
    RequestGuiAnim(ctx, "once");
    RequestGuiAnim(ctx, "once");
    pass(0, 0);
    EXPECT_EQ(once->play, 1);
    EXPECT_TRUE(ctx.guiAnimRequests.empty());
}

TEST_F(GuiSystemTest, EventToChildRelabelsDescendants) {
    layout("gui", window("win", "Null", "0 0") + window("inner", "win", "0 0") +
                      "<Button name=\"deep_btn\"><parent>inner</parent><position>5 5</position><size>40 40</size>"
                      "<imageName>strip.png</imageName><cell>40 40</cell><count>1</count><sequence>0</sequence>"
                      "<mouseEvent>1</mouseEvent><loop>0</loop><animSpeed>1</animSpeed><text>Old</text></Button>");
    GuiObject* win = gui.findObject("win");
    win->eventToChild("deep_btn", "text", {"Edit"});
    win->eventToChild("deep_btn", "color", {"1", "2", "3"});
    // findObject() stops at direct children of the roots, so the button is reached through the
    // child lists. eventToChild() does go that deep, and takes colour channels as strings.
    const GuiObject& button = *win->children[0]->children[0];
    EXPECT_EQ(button.text, "Edit");
    EXPECT_EQ(button.g, 2);
}

}  // namespace
}  // namespace qm::testing
