/*
 * Builds widgets from small layout strings, drives them with simulated mouse passes and checks
 * what they draw, store and report. WidgetsTest hooks a recording handler set into the context, so
 * each callback the tests look at arrives as a string such as "button apply options_win".
 * ListBoxTest and HintTest extend it and lay out their widget in the constructor. Recorded calls
 * pile up through a test, so a comparison with the whole list depends on the clicks made before
 * it.
 */
#include "gui/widgets.h"
#include "gui/tests/gui_fixture.h"

namespace qm::testing {
namespace {

// The fixed part gives three frames of 40 by 40 played in the order 0 1 2, once, with the mouse
// on. Tags in extra come after all of these, so they never shift the offset of an earlier tag.
std::string picture(const std::string& kind, const std::string& name, const std::string& parent, const std::string& pos,
                    const std::string& extra = "") {
    return "<" + kind + " name=\"" + name + "\"><parent>" + parent + "</parent><position>" + pos +
           "</position><size>40 40</size><imageName>strip.png</imageName><cell>40 40</cell><count>3</count>"
           "<sequence>0 1 2</sequence><mouseEvent>1</mouseEvent><loop>0</loop><animSpeed>10</animSpeed>" +
           extra + "</" + kind + ">";
}

class WidgetsTest : public GuiFixture {
protected:
    // The base fixture and the handlers member are both constructed before this body runs, so the
    // context gets a pointer to a finished object.
    WidgetsTest() { ctx.handlers = &handlers; }
    RecordingHandlers handlers;
};

TEST_F(WidgetsTest, ButtonsReportTheirNameAndLightUpWhileHovered) {
    layout("gui", "<MFWindow name=\"options_win\"><parent>Null</parent><position>0 0</position><size>1 1</size>"
                  "</MFWindow>" +
                      picture("Button", "apply", "options_win", "200 300",
                              "<text>Apply</text><font>profile_font</font><color>10 20 30</color>"));
    gui.findObject("options_win")->Show();
    pass(0, 0);
    EXPECT_TRUE(drew("Apply"));
    // The last text call is the caption itself: Button::Render draws any shadow before it.
    const auto away = graphics.callsOf(DrawCall::Kind::Text).back();
    EXPECT_FLOAT_EQ(away.colour.g, 20) << "the layout colour away from the mouse";
    EXPECT_TRUE(away.centreX) << "captions are centred on the position";

    // The mouse is now on the button's position, so OnMouseEnter has swapped the drawn colour for
    // the orange 255, 150, 0.
    pass(200, 300);
    const auto hovered = graphics.callsOf(DrawCall::Kind::Text).back();
    EXPECT_FLOAT_EQ(hovered.colour.r, 255);
    EXPECT_FLOAT_EQ(hovered.colour.g, 150);
    EXPECT_TRUE(handlers.calls.empty());

    clickOn("apply");
    EXPECT_EQ(handlers.calls, std::vector<std::string>{"button apply options_win"});
    pass(600, 600, true);
    EXPECT_EQ(handlers.calls.size(), 1u) << "a click elsewhere reaches nobody";
}

TEST_F(WidgetsTest, ButtonsWithImageButNoMouseEventsGetNoCallbacks) {
    // The offset is searched in a picture built without the text tag. It still fits, because that
    // tag comes after mouseEvent. The 13 characters replaced are the tag's 12 and its digit.
    layout("gui",
           picture("Button", "mute", "Null", "100 100", "<text>x</text>")
               .replace(picture("Button", "mute", "Null", "100 100").find("<mouseEvent>1"), 13, "<mouseEvent>0"));
    gui.findObject("mute")->Show();
    clickOn("mute");
    EXPECT_TRUE(handlers.calls.empty());
    EXPECT_FALSE(graphics.callsOf(DrawCall::Kind::Image).empty()) << "but it is drawn";
}

TEST_F(WidgetsTest, SliderFollowsADragInsideItsGrabAreaAndClampsAtTheEnds) {
    layout("gui", "<Slider name=\"music_vol\"><parent>Null</parent><position>600 400</position><size>300 20</size>"
                  "<imageName>panel.png</imageName><imageName2>knob.png</imageName2><cell>100 40</cell>"
                  "<count>1</count><sequence>0</sequence><mouseEvent>0</mouseEvent><loop>0</loop>"
                  "<animSpeed>1</animSpeed><text>Music</text></Slider>");
    // The cast gives null both for a missing object and for one of another class, so one assertion
    // covers the two.
    auto* slider = dynamic_cast<Slider*>(gui.findObject("music_vol"));
    ASSERT_NE(slider, nullptr);
    handlers.sliderStart = 0.5f;
    slider->Show();
    EXPECT_FLOAT_EQ(slider->x1, 600) << "Start puts the knob at the stored value";

    // With position y 400 and height 20 the grab area runs from y 370 to 430, so a press at 200
    // starts no drag and sends no value.
    pass(700, 200, false, true);  // pressed far above the track
    EXPECT_EQ(slider->drag, 0);
    EXPECT_TRUE(handlers.calls.empty());
    EXPECT_FLOAT_EQ(slider->val, 0.5f) << "recomputed every frame, but unchanged";

    struct Drag {
        float x;
        float val;
        int held;
    };
    // The grab area reaches 20 beyond the left end and 5 short of the right
    // edge of the track picture; beyond a track end the value is clamped.
    for (const Drag d : {Drag{460, 0.0f, 1}, Drag{600, 0.5f, 1}, Drag{740, 1.0f, 1}, Drag{1100, 1.0f, 0}}) {
        // Positions 460 and 740 lie past the track's ends but still in the grab area, so the drag
        // holds while the value stops at 0 and 1. At 1100 the drag is lost and the knob stays
        // where 740 left it.
        pass(d.x, 400, false, true);
        EXPECT_EQ(slider->drag, d.held) << d.x;
        EXPECT_NEAR(slider->val, d.val, 1e-4) << d.x;
        if (d.held) { EXPECT_NEAR(handlers.lastSlider, d.val, 1e-4); }
    }
    // The mouse is back at the middle, but without the button held the knob does not follow, so
    // the value stays 1.
    pass(600, 400);  // released
    EXPECT_EQ(slider->drag, 0);
    EXPECT_FLOAT_EQ(slider->val, 1.0f);
}

TEST_F(WidgetsTest, CheckBoxesStartFromTheSettingsAndToggleOnClick) {
    layout("gui", "<CheckBox name=\"cb_fullscreen\"><parent>Null</parent><position>300 300</position>"
                  "<size>20 20</size><imageName>box.png</imageName><cell>20 20</cell><text>Full screen</text>"
                  "<font>Note_font</font></CheckBox>");
    auto* box = dynamic_cast<CheckBox*>(gui.findObject("cb_fullscreen"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->showGui, 0);
    box->Show();
    // The box is on once shown, so the first click below must report 0 and the second 1.
    EXPECT_EQ(box->on, 1);
    clickOn("cb_fullscreen");
    EXPECT_EQ(box->on, 0);
    clickOn("cb_fullscreen");
    EXPECT_EQ(handlers.calls, (std::vector<std::string>{"check cb_fullscreen 0", "check cb_fullscreen 1"}));
    // Two clicks bring the state back to 1, and the strip therefore has to be at frame 1 in the
    // last image drawn.
    const auto frames = graphics.callsOf(DrawCall::Kind::Image);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().frame, 1) << "the frame drawn is the state";
}

class ListBoxTest : public WidgetsTest {
protected:
    // The profile slots are filled before the layout is built. The three slots cover the three
    // kinds of row: the default "Player", a named profile and an empty one. The tests check list
    // for null themselves, since a fatal assertion cannot be used in a constructor.
    ListBoxTest() {
        ctx.profiles().profileNames = {"Player", "anna", ""};
        std::string rows;
        for (int i = 1; i <= 3; ++i) {
            rows += picture("Button", "profiles_btn_" + std::to_string(i), "profiles", "200 " + std::to_string(40 * i),
                            "<text>?</text>");
        }
        layout("gui", "<MFWindow name=\"options_win\"><parent>Null</parent><position>0 0</position><size>1 1</size>"
                      "</MFWindow>" +
                          picture("Button", "apply", "options_win", "500 500", "<text>Apply</text>") +
                          "<ListBox name=\"profiles\"><parent>options_win</parent><position>600 300</position>"
                          "<size>300 120</size><text/></ListBox>" +
                          rows);
        list = dynamic_cast<ListBox*>(gui.findObject("profiles"));
    }
    // Relies on the row buttons being the list's children in layout order, so that child 0 is
    // profiles_btn_1.
    std::string label(int row) const { return list->children[static_cast<std::size_t>(row)]->text; }
    ListBox* list = nullptr;
};

TEST_F(ListBoxTest, ShowsThreeRowsAndLabelsTheRowButtons) {
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(gui.profileListBox(), list);
    EXPECT_EQ(list->NumberOfPlayers, 3);
    gui.findObject("options_win")->Show();
    list->Show();
    EXPECT_EQ(label(0), "Edit");
    EXPECT_EQ(label(1), "Delete");
    EXPECT_EQ(label(2), "New");
    // Outside debug mode buttons draw no rectangles, so the ones counted here are the row
    // backgrounds.
    pass(0, 0);
    EXPECT_EQ(graphics.callsOf(DrawCall::Kind::Rect).size(), 3u) << "three rows whatever the number of profiles";
}

TEST_F(ListBoxTest, ClickingAnEmptyRowStartsNameEntryAndANamedRowAsksFirst) {
    gui.findObject("options_win")->Show();
    list->Show();
    // Rows are 40 apart and 30 high, so the third spans y 380 to 410 and the click lands at 390.
    pass(600, 300 + 40 * 2 + 10, true);  // the empty third row
    EXPECT_EQ(list->sel, 2);
    EXPECT_EQ(ctx.profiles().nameEntryActive, 1);
    ctx.profiles().typedName = "bob";
    // Name entry is on now, so this pass takes the other branch of ListBox::Update and copies
    // typedName into the selected row.
    pass(0, 0);
    EXPECT_EQ(ctx.profiles().profileNames[2], "bob") << "the typed name shows in the row";

    ctx.profiles().nameEntryActive = 0;
    ctx.profiles().profileNames[2].clear();
    ctx.profiles().curPlayer = "Player";
    // A dummy label, so that the "Edit" expected below can only come from the click that follows.
    findDeep(gui.GUI_SCENE, "profiles_btn_1")->text = "?";
    clickOn("profiles_btn_2");  // "anna": delete request
    EXPECT_EQ(handlers.calls, std::vector<std::string>{"confirm 1"});
    EXPECT_EQ(findDeep(gui.GUI_SCENE, "profiles_btn_1")->text, "Edit") << "the active profile is Player";
    EXPECT_EQ(list->toDelIdx, 1);
    EXPECT_EQ(gui.findObject("apply")->text, "OK");
    EXPECT_EQ(ctx.profiles().nameEntryActive, 0) << "nothing is deleted at once";

    // Row 0 holds "Player", which is not deleted but emptied and put into name entry.
    clickOn("profiles_btn_1");  // "Player": renamed
    EXPECT_EQ(ctx.profiles().profileNames[0], "");
    EXPECT_EQ(ctx.profiles().renamePending, 1);
    EXPECT_EQ(ctx.profiles().nameEntryActive, 1);
}

class HintTest : public WidgetsTest {
protected:
    HintTest() {
        options.hintRechargeMs = 500;
        layout("gui", picture("Hint", "hint", "Null", "1100 680", "<text/>"));
        hint = gui.hint();
    }
    void runFor(int ms) {
        // Each pass counts as 40 ms, so runFor(400) makes ten passes.
        for (int t = 0; t < ms; t += 40) pass(0, 0);
    }
    Hint* hint = nullptr;
};

TEST_F(HintTest, AGivenHintPlaysThenRechargesAndIsReadyAgainOnce) {
    ASSERT_NE(hint, nullptr);
    // The speed is noted before the click, because the recharge sets animSpeed to 500 and the end
    // of it sets 100.
    const std::string useSpeed = "debug: animSpeed " + std::to_string(hint->animSpeed);
    EXPECT_EQ(hint->showGui, 1);
    clickOn("hint");
    EXPECT_EQ(hint->pressed, 1);
    clickOn("hint");
    EXPECT_EQ(handlers.calls, std::vector<std::string>{"hint"}) << "clicks while it runs are ignored";
    // Three frames at the short layout speed are over well within 400 ms, which leaves the button
    // in its recharge phase.
    runFor(400);
    EXPECT_EQ(hint->Phase, 2);
    // The recharge steps from index 2 to 1 to 0, each step taking more than 500 ms, so it cannot
    // be over yet.
    runFor(600);
    EXPECT_EQ(hint->Phase, 2) << "the recharge runs at the mode's pace";
    runFor(1200);
    EXPECT_TRUE(hint->ready());
    EXPECT_EQ(std::count(sound.calls.begin(), sound.calls.end(), "PlaySnd hint_ready"), 1);
    EXPECT_EQ(handlers.calls.back(), "ready");
    EXPECT_EQ(hint->animSpeed, 100);
    // Each step says its pace on the debug output: the use, then the recharge.
    const auto& lines = log.recent();
    EXPECT_GT(std::count(lines.begin(), lines.end(), useSpeed), 0);
    EXPECT_GT(std::count(lines.begin(), lines.end(), "debug: animSpeed 500"), 0);
}

TEST_F(HintTest, NoHintNoAnimationAndHiddenOutsideLevels) {
    // With an answer other than 1 the button neither animates nor locks itself.
    handlers.hintAnswer = 0;
    clickOn("hint");
    EXPECT_EQ(hint->pressed, 0);
    EXPECT_EQ(hint->play, 0);
    hud = 0;
    pass(0, 0);
    EXPECT_TRUE(graphics.callsOf(DrawCall::Kind::Image).empty());
    hud = 1;
    hint->PlayAnim();
    // Reset sets cnt to -1, and Update then returns before it moves the index, even though
    // PlayAnim has just started a run.
    hint->Reset();
    runFor(1000);
    EXPECT_EQ(hint->frame, 0) << "a reset button no longer animates";
}

TEST_F(WidgetsTest, WidgetsBuiltInCodeTakeTheirStripAndReportAMissingOne) {
    // The widget size doubles as the cell size, here 20 by 20, and the empty parent name becomes
    // "Null".
    auto button = CreateWidget<Button>(ctx, "Go", 10, 20, 20, 20, "", (root / "data/gui/images/box.png").string());
    ASSERT_NE(button->image, nullptr);
    EXPECT_EQ(button->image->frames, 2);
    EXPECT_EQ(button->parent, "Null");
    EXPECT_EQ(button->text, "Go");
    auto radio = CreateWidget<RadioButton>(ctx, "", 0, 0, 20, 20, "options_win", "nowhere.png");
    EXPECT_EQ(radio->image, nullptr);
    EXPECT_TRUE(log.saw(">> ErrorMsg :  RadioButton image don't exist !"));
    // The state flips from 0 to 1 before it is reported. The empty name leaves two spaces in the
    // recorded call.
    radio->OnMouse();
    EXPECT_EQ(radio->on, 1);
    EXPECT_EQ(handlers.calls.back(), "check  1") << "a radio button from code has no name";
}

}  // namespace
}  // namespace qm::testing
