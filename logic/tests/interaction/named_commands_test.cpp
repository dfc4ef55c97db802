/*
 * Checks what each command word does when DoCommand receives it. A word can change variables and
 * state, call the sound, effect, diary or tutorial recorders, and post further events, some of
 * which carry command words themselves, so longer sequences are chained through the queue. Several
 * tests also call the level hooks, because the two sides hand work to each other: a hook posts a
 * word such as catSnd, and a flag that holds CloseWin2 back is released when a load starts. One
 * test pins the whole table of words and its order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "logic/level_hooks.h"
#include "logic/named_commands.h"
#include "logic/tests/interaction/rule_fixture.h"

namespace qm::test {
namespace {

using Posts = std::vector<std::string>;

class NamedCommandsTest : public ::testing::Test, public RuleFixture {
protected:
    NamedCommandsTest() {
        dir = std::filesystem::temp_directory_path() / ("qm_named_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "data" / "levels");
        // Only H0 has a level file. The tests that close a window remember H0 as the scene to go
        // back to, and GoBack loads a remembered scene only if its file exists.
        std::ofstream(dir / "data" / "levels" / "H0.mfl") << "<file/>";
        ctx.core.gameDir = dir;
    }
    ~NamedCommandsTest() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

struct PlayCase {
    const char* lvl;
    const char* load;
};
// Holds no state: the test body builds its own RuleFixture, so no saved variable leaks from one
// row to the next.
class PlayTest : public ::testing::TestWithParam<PlayCase> {};

TEST_P(PlayTest, LoadsTheSceneThePlayerLeft) {
    RuleFixture f;
    // A mode must be set first, since play without one also opens the mode choice and the check
    // for no control calls would fail.
    f.options.gameMode = CASUAL_MODE;
    f.vars.SaveString("LVL", GetParam().lvl);
    DoCommand(f.ctx, "play");
    EXPECT_EQ(f.posted(), (Posts{std::string("8|LOAD:") + GetParam().load + "|0"}));
    EXPECT_TRUE(f.controls.calls.empty());
}
// An empty LVL stands for a player who has not left a scene yet. The menu and the options screen
// are not places to resume, so they lead to H0 too, while H12 and Final load as saved.
INSTANTIATE_TEST_SUITE_P(Lvl, PlayTest,
                         ::testing::Values(PlayCase{"", "H0"}, PlayCase{"meni", "H0"}, PlayCase{"options", "H0"},
                                           PlayCase{"H12", "H12"}, PlayCase{"Final", "Final"}));

// The load is posted even though the choice is opened: the choice does not hold the game back or
// replace the load.
TEST_F(NamedCommandsTest, PlayWithoutAModeOpensTheModeChoice) {
    DoCommand(ctx, "play");
    EXPECT_EQ(controls.calls, (std::vector<std::string>{"openModeSelection"}));
    EXPECT_EQ(posted(), (Posts{"8|LOAD:H0|0"}));
}

TEST_F(NamedCommandsTest, MenuCommands) {
    // The part after the dash becomes the page to open, so options-credits posts
    // LOAD:options:credits. The word quit goes to the controls and posts nothing.
    for (const char* c : {"options-game", "options-credits", "options-profile", "quit"}) DoCommand(ctx, c);
    EXPECT_EQ(posted(), (Posts{"9|LOAD:options:game|0", "9|LOAD:options:credits|0", "9|LOAD:options:profile|0"}));
    EXPECT_EQ(controls.calls, (std::vector<std::string>{"quit"}));
}

// Guards against going back twice when the close button has already started it. The flag has to
// outlive OnLevelLeaving and is dropped by OnLevelLoadStart, after which CloseWin2 works normally.
TEST_F(NamedCommandsTest, CloseWin2WaitsForTheNextLoadAfterTheCloseButton) {
    lists.curScene.sname = "W2";
    vars.SaveString("curSceneBack", "H0");
    state.closeButtonClosing = 1;
    DoCommand(ctx, "CloseWin2");
    EXPECT_TRUE(posted().empty());
    OnLevelLeaving(ctx, "W2", "H0");
    DoCommand(ctx, "CloseWin2");
    EXPECT_TRUE(posted().empty()) << "the load has not started yet";
    OnLevelLoadStart(state);
    DoCommand(ctx, "CloseWin2");
    EXPECT_EQ(posted(), (Posts{"8|LOAD:H0|0"}));
}

TEST_F(NamedCommandsTest, UnknownOrMiscasedWordsDoNothing) {
    lists.curScene.sname = "W2";
    vars.SaveString("curSceneBack", "H0");
    // Words are matched by exact case. GIVE1 and cursor_arrow do have rows in the table but post
    // nothing, while the other entries are no command words at all, and an unknown or empty word
    // is passed over quietly.
    for (const char* c : {"closewin", "CLOSEWIN", "nope", "", "GIVE1", "cursor_arrow"}) DoCommand(ctx, c);
    EXPECT_TRUE(posted().empty());
    // The same setup does go back for the right spelling, so the silence above is due to the words
    // and not to a missing way back.
    DoCommand(ctx, "CloseWin");
    EXPECT_EQ(posted(), (Posts{"8|LOAD:H0|0"}));
}

TEST_F(NamedCommandsTest, TutorialCommandsStayOutOfTheMenu) {
    // The menu turns away the three words sent here: no step is loaded and the stage stays at 0.
    lists.curScene.sname = "meni";
    DoCommand(ctx, "TUT-Morphing");
    DoCommand(ctx, "TUT-sm");
    DoCommand(ctx, "TUT-Diary");
    EXPECT_TRUE(tutorials.loads.empty());
    EXPECT_EQ(state.tutorialStage, 0);
    lists.curScene.sname = "H0";
    DoCommand(ctx, "TUT-sm");
    DoCommand(ctx, "TUT-Morphing");
    EXPECT_EQ(state.tutorialStage, 1);
    // Set between two TUT-Morphing commands. The list below holds Morphing once, so the two
    // together load the step a single time.
    vars.SaveInt("H0_Morph", 1);
    DoCommand(ctx, "TUT-Morphing");
    DoCommand(ctx, "TUT-Sparkles");
    EXPECT_EQ(tutorials.loads, (std::vector<std::string>{"Morphing", "Sparkles"}));
    DoCommand(ctx, "SkipTutorials");
    EXPECT_FALSE(tutorials.stepShowing());
}

// The words share one fixture and most results are compared at the end, so the order of the
// commands fixes the order of the lists. To add a word here, extend the lists at the matching
// place.
TEST_F(NamedCommandsTest, SmallCommands) {
    clicks.block();
    DoCommand(ctx, "UnblockAll");
    EXPECT_FALSE(clicks.blocked());
    DoCommand(ctx, "give_item");
    DoCommand(ctx, "enter");
    DoCommand(ctx, "OpenDiary");
    DoCommand(ctx, "TheEnd");
    DoCommand(ctx, "ShakeOn");
    DoCommand(ctx, "DoScreenShot");
    DoCommand(ctx, "blue");
    // CloseWin is a command word in its own right: the rule does not close the window itself but
    // posts the word for later.
    EXPECT_EQ(posted(), (Posts{"0|CloseWin|1500", "13|Final_gallery:show|900", "12|Final-Gallery>Unlock|900"}));
    EXPECT_EQ(vars.LoadInt("Story_Finished"), 1) << "the end of the story opens the gallery wing";
    EXPECT_EQ(notes.keys, (std::vector<std::string>{"H0_enter"}));
    EXPECT_EQ(diary.unlocked, (std::vector<std::string>{"poem", "poem", "page18"}));
    EXPECT_EQ(diary.opens, 1);
    EXPECT_EQ(state.diaryOpened, 1);
    EXPECT_EQ(controls.calls, (std::vector<std::string>{"shake on", "screenshot", "StartFluid 2"}));
}

// The game's 65 command words, in the order their rules are tried.
TEST(NamedCommandTable, HasARowForEveryCommandWordInOrder) {
    // Adding, removing or moving a row in the table needs the same change here. Spelling counts:
    // H4SmokeOf has one f and LetItSmokeOff has two, and the fireplace test sends the first
    // exactly so.
    const std::vector<std::string_view> words = {"TUT-sm",
                                                 "TUT-Morphing",
                                                 "TUT-Diary",
                                                 "TUT-Sparkles",
                                                 "StartTutorials",
                                                 "SkipTutorials",
                                                 "DoScreenShot",
                                                 "ShakeOn",
                                                 "ShakeOff",
                                                 "H23w_lidOpened",
                                                 "H43_Gear",
                                                 "green",
                                                 "blue",
                                                 "red",
                                                 "GIVE1",
                                                 "GIVE2",
                                                 "enter",
                                                 "UnblockAll",
                                                 "W2_Note",
                                                 "H0_HandsContract",
                                                 "OpenDiary",
                                                 "giveItem2",
                                                 "HideMorphDialog",
                                                 "cursor_arrow",
                                                 "play",
                                                 "quit",
                                                 "cough",
                                                 "attickDoor",
                                                 "options-game",
                                                 "options-credits",
                                                 "options-profile",
                                                 "CloseWin",
                                                 "CloseWin2",
                                                 "H22_unLock",
                                                 "H22_doorUp",
                                                 "FireOn",
                                                 "fire_extinguisher",
                                                 "H4SmokeOn",
                                                 "H4SmokeOf",
                                                 "frigoStart",
                                                 "W2_handle",
                                                 "W2_Done",
                                                 "frigoOff",
                                                 "catSnd",
                                                 "house_ambient1",
                                                 "scaryMusic1",
                                                 "reset_fire",
                                                 "give_item",
                                                 "open_sef",
                                                 "H6_water",
                                                 "mouse",
                                                 "start_bees",
                                                 "end_bees",
                                                 "P6_flash",
                                                 "fireSnd",
                                                 "LetItSmokeOn",
                                                 "LetItSmokeOff",
                                                 "P1_BalonReady",
                                                 "P1_ArrowReady",
                                                 "P1_ArrowGO",
                                                 "P1_UnlockHead",
                                                 "AlarmOff",
                                                 "H16w3_open",
                                                 "Gun_Hide",
                                                 "TheEnd"};
    std::vector<std::string_view> keys;
    // Copies the keys into a list so that the whole table is compared at once, length and order
    // included.
    for (const NamedCommand& rule : namedCommands()) keys.push_back(rule.key);
    EXPECT_EQ(keys, words);
}

TEST_F(NamedCommandsTest, TheCatIsHeardOnTheFirstVisitOfTheFirstScene) {
    OnLevelEntered(ctx, "H0", "");
    ASSERT_NE(std::find(posted().begin(), posted().end(), "0|catSnd|8000"), posted().end());
    // Sent by hand, since the entry hook only posts the word. Together the two halves show that
    // the word posted by the hook is one the table knows.
    DoCommand(ctx, "catSnd");
    EXPECT_NE(std::find(sound.calls.begin(), sound.calls.end(), "PlaySnd cat"), sound.calls.end());
}

TEST_F(NamedCommandsTest, TheCellarMouseRunsOnTheFirstAndSixthTime) {
    // H6_mis goes up on every call, also on those where no mouse runs: seven calls leave it at 7
    // but give two animations and two sounds.
    for (int i = 0; i < 7; ++i) DoCommand(ctx, "mouse");
    EXPECT_EQ(vars.LoadInt("H6_mis"), 7);
    EXPECT_EQ(posted(), (Posts{"13|H6_mouse:playAnim:run|0", "13|H6_mouse:playAnim:run|0"}));
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"PlaySnd wooden1", "PlaySnd wooden1"}));
}

TEST_F(NamedCommandsTest, SmokeEffectLivesBetweenOnAndOff) {
    DoCommand(ctx, "LetItSmokeOn");
    ASSERT_EQ(effects.created.size(), 1u);
    EXPECT_EQ(effects.created[0]->name, "Misty");
    EXPECT_FLOAT_EQ(effects.created[0]->x, 600);
    // The smoke effect made by the first word has to be remembered until now, as this word ends
    // that same object. It also locks 1152 and posts CloseWin to leave the close-up.
    DoCommand(ctx, "LetItSmokeOff");
    EXPECT_TRUE(effects.created[0]->destroyed);
    EXPECT_EQ(posted(), (Posts{"12|1152>Lock|0", "0|CloseWin|3000"}));
}

TEST_F(NamedCommandsTest, FireplaceSmokesOnlyOnceLit) {
    DoCommand(ctx, "H4SmokeOn");
    ASSERT_EQ(effects.created.size(), 1u);
    EXPECT_EQ(effects.created[0]->name, "FirePlaceSmoke");
    // A second start replaces the first smoke, so the effect to be ended by H4SmokeOf is the
    // second one created. Without the replacement the first would have no owner left to end it.
    DoCommand(ctx, "H4SmokeOn");
    EXPECT_TRUE(effects.created[0]->destroyed) << "one smoke at a time";
    DoCommand(ctx, "H4SmokeOf");
    EXPECT_TRUE(effects.created[1]->destroyed);
}

TEST_F(NamedCommandsTest, FuseBoxDoneLightsUpAndGoesBack) {
    lists.curScene.sname = "W2";
    vars.SaveString("curSceneBack", "H0");
    DoCommand(ctx, "W2_Done");
    EXPECT_EQ(notes.keys, (std::vector<std::string>{"W2_LiteOn"}));
    // The light is kept twice, as a variable and in the state, and both have to agree after the
    // command.
    EXPECT_EQ(vars.LoadInt("H0_FrontLight"), 1);
    EXPECT_EQ(state.frontLight, 1);
    EXPECT_FALSE(clicks.blocked());
    // The last post is the way back, taken from curSceneBack. The delayed TUT-Sparkles is a
    // command word again, and the step it loads is the one that entering H9 later replaces with
    // Hidden.
    EXPECT_EQ(posted(), (Posts{"13|W2_lamp_on:show|500", "13|H0_shed_glow:show|600", "13|H0_window_lit:show|1000",
                               "12|H9-Lock>Unlock|0", "12|1038>Unlock|0", "12|1039>Unlock|0", "12|W2-Lock>Finish|0",
                               "0|TUT-Sparkles|2000", "8|LOAD:H0|0"}));
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"PlaySnd spark1"}));
}

TEST_F(NamedCommandsTest, FuseBoxLeverSparks) {
    DoCommand(ctx, "W2_handle");
    ASSERT_EQ(effects.created.size(), 1u);
    EXPECT_EQ(effects.created[0]->name, "explosion");
    // The lever makes only the effect: finishing the fuse box is left to W2_Done.
    EXPECT_TRUE(posted().empty());
}

TEST_F(NamedCommandsTest, FireOnPlaysItsSoundOnce) {
    DoCommand(ctx, "FireOn");
    DoCommand(ctx, "FireOn");
    EXPECT_EQ(vars.LoadInt("W7_Twigs"), 1);
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"PlaySnd fire"}));
    // The 16 posts belong to both calls together. Only the sound is limited to once, so the second
    // call must not be cut short before its posts.
    EXPECT_EQ(posted().size(), 16u);
}

TEST_F(NamedCommandsTest, FridgeHumsOnceUntilItStops) {
    lists.curScene.sname = "H6";
    DoCommand(ctx, "frigoStart");
    // The fridge is already humming, so the repeated start adds no sound call to the three of the
    // first.
    DoCommand(ctx, "frigoStart");
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"PlaySnd frigo", "setVol frigo 0.30", "setPan frigo"}));
    // Stopping clears the way for a new start, which H8 then tries.
    DoCommand(ctx, "frigoOff");
    lists.curScene.sname = "H8";
    DoCommand(ctx, "frigoStart");
    EXPECT_EQ(sound.calls.size(), 4u);
    // Three starts lead to two timed stops, so a hum does not go on for good if the player stays
    // in the room.
    EXPECT_EQ(posted(), (Posts{"0|frigoOff|32000", "0|frigoOff|32000"}));
}

}  // namespace
}  // namespace qm::test
