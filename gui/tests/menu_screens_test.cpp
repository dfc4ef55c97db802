// The menu screens on a real player manager: the profiles screen's flow
// (typing a name, renaming "Player", deleting after the confirmation,
// cancelling), the options screen's cancel, and the mode choice.
#include <gtest/gtest.h>

#include <algorithm>

#include "audio/audio_menager.h"
#include "base/event_kinds.h"
#include "events/event_manager.h"
#include "gui/menu_screens.h"
#include "gui/modal_screens.h"
#include "gui/tests/gui_fixture.h"
#include "gui/widgets.h"
#include "platform/audio/recording_driver.h"
#include "platform/input.h"
#include "platform/random.h"
#include "ports/effects_api.h"
#include "save/name_entry.h"
#include "save/player_manager.h"

namespace qm::testing {
namespace {

// Drives the menu screens through simulated clicks and key input on a player manager that reads
// and writes profile files under the fixture's temporary root. A click goes from the GUI through
// the handlers into MenuScreens, which changes the profiles, options or audio channels and queues
// a load event. The tests then read back the in-memory state, the files on disk and the recorded
// callbacks. Letters reach a profile name by a second path, the input poll, so a name has to be
// opened by a row button before it is typed. The layout XML is put together from small strings
// such as the one built here.
std::string button(const std::string& name, const std::string& parent, const std::string& pos) {
    return "<Button name=\"" + name + "\"><parent>" + parent + "</parent><position>" + pos +
           "</position><size>40 40</size><imageName>strip.png</imageName><cell>40 40</cell><count>1</count>"
           "<sequence>0</sequence><mouseEvent>1</mouseEvent><loop>0</loop><animSpeed>10</animSpeed><text>?</text>"
           "</Button>";
}

// What the game's handlers do with the menu buttons.
class MenuHandlers final : public GuiHandlers {
public:
    // Plain forwarding without a null check: menus has to be set before anything can raise a GUI
    // callback.
    void OnGuiButton(const std::string& name, const std::string& parent) override { menus->OnGuiButton(name, parent); }
    void AskDeleteConfirmation(int row) override { menus->AskDeleteConfirmation(row); }
    void FadingOut(const std::string& name, float alpha) override { menus->FadingOut(name, alpha); }
    void FadedOut(const std::string& name) override { menus->FadedOut(name); }
    MenuScreens* menus = nullptr;
};

// Ties the GUI, the player manager and the menu screens together as one working set. Members are
// built in declaration order and destroyed in reverse, and several take earlier ones in their
// initialisers, so the order of the fields below matters.
class MenuScreensTest : public GuiFixture {
protected:
    MenuScreensTest() {
        // The copied folder is the one pm was given as root / "game", so it is put in place before
        // LoadProfiles runs.
        std::filesystem::copy(std::filesystem::path(QM_SAVE_TEST_DATA) / "game", root / "game",
                              std::filesystem::copy_options::recursive);
        // Row buttons count from 1 and profile slots from 0: profiles_btn_2 works on
        // profileNames[1].
        layout("options",
               "<MFWindow name=\"options_win\"><parent>Null</parent><position>0 0</position><size>1 1</size>"
               "</MFWindow>" +
                   button("apply", "options_win", "500 650") + button("cancel", "options_win", "700 650") +
                   "<ListBox name=\"profiles\"><parent>options_win</parent><position>600 300</position>"
                   "<size>300 120</size><text/></ListBox>" +
                   button("profiles_btn_1", "profiles", "200 15") + button("profiles_btn_2", "profiles", "200 55") +
                   button("profiles_btn_3", "profiles", "200 95") +
                   "<MFWindow name=\"are_you_sure\"><parent>Null</parent><position>0 0</position><size>1 1</size>"
                   "</MFWindow>" +
                   button("sure_yes", "are_you_sure", "500 420") + button("sure_no", "are_you_sure", "700 420") +
                   button("cur_player", "Null", "900 700"));
        // A known starting volume; the cancel test expects exactly this 0.8 back.
        audio.musicChannel.vol = 0.8f;
        log.setQuiet(true);
        pm.LoadProfiles();
        // The GUI gets a pointer to the manager's own profile state, not a copy, so both see the
        // same names and flags. It is set after loading and before the list box is initialised.
        ctx.profileState = &pm.profiles;
        gui.profileListBox()->Init();
        pm.setProfileHooks(&menus);
        handlers.menus = &menus;
        // Connected last, when menus is already in place behind the forwarders.
        ctx.handlers = &handlers;
    }
    // menus is declared after pm and so is destroyed before it. Clearing the hook in the
    // destructor body, ahead of all member destruction, keeps pm from holding a pointer to a dead
    // object.
    ~MenuScreensTest() override { pm.setProfileHooks(nullptr); }

    // As in the game, the input poll types right after the click, before
    // the next GUI pass.
    void type(const std::string& letters, bool enter = false) {
        // One poll per character, as each letter is pushed and consumed before the next one
        // arrives.
        for (char c : letters) {
            input.pushText(std::string(1, c));
            TypeProfileName(pm, input, false, false);
        }
        // Enter is a poll of its own after the letters, so type("", true) sends Enter alone and
        // leaves the text as it was.
        if (enter) TypeProfileName(pm, input, false, true);
    }
    // Renders the queued events as "type action", for example "8 LOAD:meni". Tests compare the
    // whole list, so an extra event fails them just as a missing one does.
    std::vector<std::string> loads() const {
        std::vector<std::string> out;
        for (const Event& e : events.EVENT_LIST()) out.push_back(std::to_string(e.event_type) + " " + e.action);
        return out;
    }
    // Reads the whole file from the path pm reports. A file that can't be opened gives an empty
    // string, which makes the searches for a profile entry fail.
    std::string profilesFile() const {
        std::ifstream in(pm.profilesFile());
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    Var_Stack vars;
    GameStateReset reset;
    NoLiveGame link;
    PlayerManager pm{
        PlayerManagerContext{root / "profile", root / "game", vars, options, reset, link, log, clock, "Morphing"}};
    RecordingAudioDriver driver{clock};
    // A fixed seed, so that runs don't differ by their starting point.
    Random random{7};
    AudioMenager audio{driver, clock, random, log, root};
    EventRegistry registry;
    EventManager events{clock, log, registry};
    RecordingEffects effects;
    InputState input;
    // Collects the argument of each full-screen request, so tests can check both the value and how
    // many requests were made.
    std::vector<int> fullScreenCalls;
    std::vector<std::string> notesShown;
    // The callbacks capture this and write into the two vectors above, which are declared earlier
    // and therefore outlive menus. The string callback answers "options", the name the constructor
    // passes to layout().
    MenuScreens menus{MenuScreensEnv{
        gui, options, audio, events, effects, log, pm, [this](int on) { fullScreenCalls.push_back(on); }, nullptr,
        [] { return std::string("options"); }, [this](const std::string& text) { notesShown.push_back(text); }}};
    MenuHandlers handlers;
};

// Follows a new name from the row button to the disk: slot, active player, profiles file, save
// file and load event.
TEST_F(MenuScreensTest, ANewProfileIsTypedIntoAnEmptySlotAndBecomesActive) {
    ASSERT_EQ(pm.profiles.profileNames[0], "Player") << "the first-run profile";
    menus.OpenMenuScreen("profile");
    // The parameter and the screen's own name differ: "profile" opens the screen called
    // "profiles".
    EXPECT_EQ(menus.currentMenuScreen, "profiles");
    EXPECT_EQ(findDeep(gui.GUI_SCENE, "profiles_btn_2")->text, "New");
    clickOn("profiles_btn_2");
    ASSERT_EQ(pm.profiles.nameEntryActive, 1);
    type("anna");
    // The typed "anna" is stored with a capital first letter.
    EXPECT_EQ(pm.profiles.profileNames[1], "Anna") << "the slot shows the typed name";
    EXPECT_EQ(pm.profiles.profileNames[0], "Player") << "the other slots are untouched";
    clickOn("apply");
    EXPECT_EQ(pm.profiles.nameEntryActive, 0);
    ASSERT_NE(pm.getPlayer(), nullptr);
    EXPECT_EQ(pm.getPlayer()->name, "Anna");
    // The saved selection is a slot index counted from 0, so 1 means the second row.
    EXPECT_EQ(pm.profiles.profileSelectedSaved, 1);
    EXPECT_NE(profilesFile().find("<Profile active=\"1\">Anna</Profile>"), std::string::npos) << profilesFile();
    EXPECT_TRUE(std::filesystem::exists(pm.saveFile("Anna")));
    EXPECT_EQ(loads(), std::vector<std::string>{"8 LOAD:meni"});
}

// The comparison works on the capitalised form: "player" becomes "Player", which slot 0 already
// holds. Neither the apply button nor Enter may commit it.
TEST_F(MenuScreensTest, ANameAnotherProfileHoldsIsRefusedUntilItDiffers) {
    menus.OpenMenuScreen("profile");
    clickOn("profiles_btn_2");
    type("player");
    clickOn("apply");
    EXPECT_EQ(pm.profiles.nameEntryActive, 1) << "the screen stays open";
    EXPECT_TRUE(loads().empty());
    EXPECT_EQ(notesShown, std::vector<std::string>{"There is already a player named Player."}) << "and says why";
    type("", true);  // Enter says it again
    EXPECT_EQ(notesShown.size(), 2u);
    // The refused text is still in the entry, so one more letter turns "Player" into "Players",
    // which is free, and the same call's Enter commits it.
    type("s", true);
    EXPECT_EQ(pm.getPlayer()->name, "Players");
    // The event type tells the two ways apart: 9 after Enter, 8 after a click on apply.
    EXPECT_EQ(loads(), std::vector<std::string>{"9 LOAD:meni"}) << "Enter commits too";
}

// Typing changes the slot's name at once, so cancel has to put the old name back as well as end
// the entry.
TEST_F(MenuScreensTest, CancellingARenameKeepsTheDefaultProfile) {
    menus.OpenMenuScreen("profile");
    clickOn("profiles_btn_1");  // "Edit"
    EXPECT_EQ(pm.profiles.renamePending, 1);
    type("bo");
    clickOn("cancel");
    EXPECT_EQ(pm.profiles.nameEntryActive, 0);
    EXPECT_EQ(pm.profiles.profileNames[0], "Player");
    EXPECT_EQ(pm.profiles.renamePending, 0);
    EXPECT_EQ(findDeep(gui.GUI_SCENE, "profiles_btn_1")->text, "Edit");
}

// A rename must carry the save file along: afterwards it exists under the new name and no longer
// under the old one.
TEST_F(MenuScreensTest, RenamingPlayerKeepsItsProgressUnderTheNewName) {
    menus.OpenMenuScreen("profile");
    clickOn("profiles_btn_1");
    type("mira");
    clickOn("apply");
    EXPECT_EQ(pm.getPlayer()->name, "Mira");
    EXPECT_TRUE(std::filesystem::exists(pm.saveFile("Mira")));
    EXPECT_FALSE(std::filesystem::exists(pm.saveFile("Player")));
}

TEST_F(MenuScreensTest, DeletingAsksFirstAndTheActiveProfileMovesOn) {
    menus.OpenMenuScreen("profile");
    clickOn("profiles_btn_2");
    type("anna");
    clickOn("apply");
    // The screen is opened afresh, so the second row now belongs to an existing profile and its
    // button asks for deletion instead of starting a name.
    menus.OpenMenuScreen("profile");
    clickOn("profiles_btn_2");  // "Delete" on the active profile
    EXPECT_EQ(pm.profiles.deleteConfirmOpen, 1);
    EXPECT_EQ(findDeep(gui.GUI_SCENE, "sure_yes")->showGui, 1);
    EXPECT_TRUE(std::filesystem::exists(pm.saveFile("Anna"))) << "nothing is deleted before the answer";
    // A repeated request must not stack a second question or delete anything by itself; one "yes"
    // still settles it.
    clickOn("profiles_btn_2");  // asked again while the window is up
    clickOn("sure_yes");
    EXPECT_EQ(pm.profiles.deleteConfirmOpen, 0);
    EXPECT_EQ(findDeep(gui.GUI_SCENE, "sure_yes")->showGui, 0);
    EXPECT_FALSE(std::filesystem::exists(pm.saveFile("Anna")));
    // With the active profile gone another one has to take over, both in memory and in the
    // profiles file.
    ASSERT_NE(pm.getPlayer(), nullptr);
    EXPECT_EQ(pm.getPlayer()->name, "Player");
    EXPECT_EQ(pm.profiles.profileNames[1], "");
    EXPECT_NE(profilesFile().find("<Profile active=\"1\">Player</Profile>"), std::string::npos);
    // Checked against the one profile left: with no question open, the answer has no row to act
    // on.
    clickOn("sure_yes");  // a second answer deletes nothing more
    EXPECT_EQ(pm.profiles.profileNames[0], "Player");
}

// Fills all three slots, Player, Anna and Bea, with Bea active, then deletes the middle one. It
// also shows that a question answered with "no" can be asked again.
TEST_F(MenuScreensTest, DeletingAnotherProfileKeepsTheActiveOne) {
    menus.OpenMenuScreen("profile");
    clickOn("profiles_btn_2");
    type("anna");
    clickOn("apply");
    menus.OpenMenuScreen("profile");
    clickOn("profiles_btn_3");
    type("bea");
    clickOn("apply");
    ASSERT_EQ(pm.getPlayer()->name, "Bea");
    menus.OpenMenuScreen("profile");
    clickOn("profiles_btn_2");  // "Delete" on Anna
    clickOn("sure_no");
    EXPECT_TRUE(std::filesystem::exists(pm.saveFile("Anna"))) << "kept";
    clickOn("profiles_btn_2");
    clickOn("sure_yes");
    EXPECT_FALSE(std::filesystem::exists(pm.saveFile("Anna")));
    EXPECT_EQ(pm.getPlayer()->name, "Bea");
    // The index stays 2 although slot 1 is now empty: slots are not moved up, so saved indexes
    // keep their meaning.
    EXPECT_EQ(pm.profiles.profileSelectedSaved, 2);
    EXPECT_NE(profilesFile().find("<Profile active=\"1\">Bea</Profile>"), std::string::npos);
}

// The bars slide in from off the screen to the rest places the screens are
// laid out around, wherever the layout first put them; credits show the
// second top bar in place of the first.
TEST_F(MenuScreensTest, TheBarsSlideToTheirRestPlacesOnEveryScreen) {
    auto bar = [](const std::string& name, const std::string& y) {
        return "<GImage name=\"" + name + "\"><parent>options_win</parent><position>600 " + y +
               "</position><size>40 40</size><text/></GImage>";
    };
    // These heights match neither the start nor the rest places checked below, so a bar left where
    // the layout put it would fail.
    layout("bars", bar("meni_up_bar", "130") + bar("meni_up_bar2", "180") + bar("meni_down_bar", "600"));
    struct Case {
        const char* param;
        int upShown, up2Shown;
    };
    for (const Case& c : {Case{"game", 1, 0}, Case{"credits", 0, 1}, Case{"profile", 1, 0}}) {
        SCOPED_TRACE(c.param);
        menus.OpenMenuScreen(c.param);
        GuiObject* up = gui.findObject("meni_up_bar");
        GuiObject* up2 = gui.findObject("meni_up_bar2");
        GuiObject* down = gui.findObject("meni_down_bar");
        // The screen is 750 high, so both bars start 70 outside it: -70 above, and 750 + 70 = 820
        // below.
        EXPECT_FLOAT_EQ(up->posY, -70) << "from above the screen";
        EXPECT_FLOAT_EQ(down->posY, 820) << "from below";
        // Enough passes for the slide to come to rest before positions are compared.
        for (int i = 0; i < 60; ++i) pass(0, 0);
        GuiObject* shownUp = c.upShown ? up : up2;
        EXPECT_FLOAT_EQ(shownUp->posY, 209.41753f);
        // The target is compared here rather than the position, since this bar is not the one on
        // show.
        EXPECT_FLOAT_EQ((c.upShown ? up2 : up)->targY, 209.41753f) << "the hidden one has the same motion";
        EXPECT_FLOAT_EQ(down->posY, 541.5919f);
        EXPECT_EQ(up->showGui, c.upShown);
        EXPECT_EQ(up2->showGui, c.up2Shown);
        EXPECT_EQ(down->showGui, 1);
        menus.CloseMenuScreen();
        // Lets the closing motion run out, so the next case opens from a settled state.
        for (int i = 0; i < 60; ++i) pass(0, 0);
    }
}

TEST_F(MenuScreensTest, TheBackgroundEffectFadesOutWithTheGlassAndEndsWithIt) {
    layout("glass",
           "<MFWindow name=\"options_win\"><parent>Null</parent><position>0 0</position><size>1 1</size></MFWindow>"
           "<GImage name=\"meni_glass\"><parent>Null</parent><position>600 375</position><size>40 40</size><text/>"
           "</GImage>");
    ASSERT_NE(gui.findObject("meni_glass"), nullptr);
    options.LowConfig = 0;
    menus.OpenMenuScreen("game");
    // ASSERT rather than EXPECT, because the next line indexes the list.
    ASSERT_EQ(effects.created.size(), 1u);
    const auto& clouds = effects.created[0];
    EXPECT_EQ(clouds->name, "AlienClouds");
    menus.CloseMenuScreen();
    EXPECT_FALSE(clouds->destroyed) << "not at once";
    std::vector<float> alphas;
    // Stops as soon as the effect is destroyed; 40 passes is the upper bound if that never
    // happens.
    for (int i = 0; i < 40 && !clouds->destroyed; ++i) {
        pass(0, 0);
        // Repeated values are skipped, so the list holds the steps of the fade, not the number of
        // passes.
        if (alphas.empty() || alphas.back() != clouds->alpha) alphas.push_back(clouds->alpha);
    }
    EXPECT_TRUE(clouds->destroyed) << "at the end of the glass's fade";
    // A sudden jump to the end would leave fewer distinct values than this.
    ASSERT_GE(alphas.size(), 5u) << "it follows the glass down";
    EXPECT_NEAR(alphas.front(), 0.9f, 1e-4) << "the first step of the glass";
    // Sorted when read backwards means never rising; as equal neighbours were skipped, each value
    // is strictly below the one before.
    EXPECT_TRUE(std::is_sorted(alphas.rbegin(), alphas.rend()));
}

TEST_F(MenuScreensTest, CancelOnTheOptionsScreenRestoresWhatWasThereOnEntry) {
    options.fullscreen = 0, options.Sparkle = 1, options.LowConfig = 0, options.CustomCursor = 1;
    audio.effectsChannel.vol = 0.6f;
    menus.OpenMenuScreen("game");
    // Taken after opening and before the changes, so it describes the state cancel has to bring
    // back.
    const OptionsSnapshot entry = menus.readOptions();
    // The values are written directly, without moving any control: cancel must restore from its
    // own record of the entry state.
    audio.musicChannel.vol = 0.1f, audio.effectsChannel.vol = 0.2f, audio.environmentChannel.vol = 0.3f;
    options.fullscreen = 1, options.Sparkle = 0, options.LowConfig = 1, options.CustomCursor = 0;
    clickOn("cancel");
    EXPECT_EQ(menus.readOptions(), entry);
    EXPECT_FLOAT_EQ(audio.musicChannel.vol, 0.8f);
    // The test changed the option without calling the display, so the single 0 comes from cancel
    // itself.
    EXPECT_EQ(fullScreenCalls, std::vector<int>{0}) << "the display goes back to a window";
    EXPECT_EQ(loads(), std::vector<std::string>{"8 LOAD:meni"});

    // A second visit, this time ended by apply: 0.25 must stay and not fall back to the 0.8 found
    // on entry.
    menus.OpenMenuScreen("game");
    audio.musicChannel.vol = 0.25f;
    clickOn("apply");
    EXPECT_FLOAT_EQ(audio.musicChannel.vol, 0.25f) << "apply keeps the change";
}

// OK is ignored until a box is picked. After that the callback gets the mode once, and Frame keeps
// returning true until the screen has faded out.
TEST_F(MenuScreensTest, TheModeChoiceNeedsAModeBeforeOk) {
    std::vector<std::int16_t> chosen;
    ModeSelect screen(ctx, root, [&](std::int16_t m) { chosen.push_back(m); });
    // Both axes scale by the same factor, 1200 / 1024 = 750 / 640 = 1.171875, so page point (500,
    // 300) lands near (585.9, 351.6). The clock moves 40 ms a frame so that timed steps advance.
    auto click = [&](float x, float y) {  // page units (1024 x 640) to the screen's
        clock.advance(40);
        return screen.Frame(x * 1200 / 1024, y * 750 / 640, true);
    };
    click(500, 500);  // OK without a mode
    EXPECT_TRUE(chosen.empty());
    click(500, 300);  // the second box
    EXPECT_EQ(screen.idx, 2);
    click(500, 500);
    EXPECT_EQ(chosen, std::vector<std::int16_t>{2});
    bool running = true;
    // At 40 ms a frame this allows the fade up to four seconds, and the loop ends early once Frame
    // returns false.
    for (int i = 0; i < 100 && running; ++i) running = click(0, 0);
    EXPECT_FALSE(running) << "the screen fades out and ends";
    EXPECT_NE(gameModeSummary(3), nullptr);
}

}  // namespace
}  // namespace qm::testing
