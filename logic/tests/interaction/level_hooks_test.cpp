/*
 * Checks the rules that run as the player changes scene: footsteps, going back, Escape, rain, the
 * ghost, and the entry and leave hooks. Tests set up variables, lists and state in a RuleFixture,
 * call a function with its context, and compare what the fixture recorded. Posted events are read
 * back as text with three fields, such as 8|LOAD:H5|0, whose middle field is a command or object
 * event. Most lists are compared whole and in order, so an added, dropped or moved call in a rule
 * fails a test. Several tests call a hook repeatedly on one fixture, and their later steps depend
 * on what the earlier ones left behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "base/xml.h"
#include "logic/level_hooks.h"
#include "logic/tests/interaction/rule_fixture.h"
#include "platform/random.h"
#include "scene/ghost.h"

namespace qm::test {
namespace {

using Posts = std::vector<std::string>;

// One row holds the scene left, the scene entered and the sound expected. Plain pointers are
// enough because the rows are built from string literals, which live as long as the program.
struct StepCase {
    const char* from;
    const char* to;
    const char* sound;  // "" for none
};
class FootstepsTest : public ::testing::TestWithParam<StepCase> {};

// The fixture is built inside the test body, so each row starts with an empty list of sound calls.
// An empty sound name means no call at all, not a call with an empty name.
TEST_P(FootstepsTest, SoundOfTheSceneLeft) {
    RuleFixture f;
    PlayFootsteps(f.ctx, GetParam().from, GetParam().to);
    const std::string want = GetParam().sound;
    EXPECT_EQ(f.sound.calls, want.empty() ? std::vector<std::string>{} : std::vector<std::string>{"PlaySnd " + want});
}
// Both ends matter: leaving H0 gives FS_steps1 towards H5, FS_wood towards H9 and FS_wway towards
// W2. The options screen is silent at either end, while meni to H0 does make a sound. A scene may
// also arrive as a level path, and that row expects the same sound as plain H0 to H9.
INSTANTIATE_TEST_SUITE_P(Table, FootstepsTest,
                         ::testing::Values(StepCase{"H0", "H5", "FS_steps1"}, StepCase{"H0", "H9", "FS_wood"},
                                           StepCase{"H0", "W2", "FS_wway"}, StepCase{"W2", "H0", "FS_steps1"},
                                           StepCase{"H5", "H16", "FS_steps2"}, StepCase{"H5a", "H0", "FS_wood"},
                                           StepCase{"H43", "H42", "FS_steps1"}, StepCase{"H43", "H0", "FS_stone"},
                                           StepCase{"H38", "H39", "FS_wood"}, StepCase{"H41w2", "H41", "FS_stone"},
                                           StepCase{"meni", "H0", "FS_wway"}, StepCase{"H1-2", "H0", "FS_wood"},
                                           StepCase{"data/levels/H0.mfl", "H9", "FS_wood"},
                                           StepCase{"options", "H0", ""}, StepCase{"H0", "options", ""},
                                           StepCase{"H99", "H0", "FS_wood"}));

// Deriving from RuleFixture lets the tests name ctx, lists, vars and the recorders directly.
// GoogleTest builds a new object for each test, so nothing in them carries over from one test to
// the next.
class LevelHooksTest : public ::testing::Test, public RuleFixture {
protected:
    LevelHooksTest() {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir = std::filesystem::temp_directory_path() / ("qm_hooks_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "data" / "levels");
        // Only H0 and H5 get a level file. The tests for going back rely on this: a scene such as
        // H77 can be remembered and stand in the tree, yet has no file to load.
        for (const char* level : {"H0", "H5"})
            std::ofstream(dir / "data" / "levels" / (std::string(level) + ".mfl")) << "<file/>";
        ctx.core.gameDir = dir;
        lists.curScene.sname = "W2";
    }
    // Tests in one process share the same folder name, so the folder has to go before the next
    // test builds its own.
    ~LevelHooksTest() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

// With a usable curSceneBack the scene tree is not needed: none is loaded here. GoBack also copies
// the name into curScene.back before the load is posted.
TEST_F(LevelHooksTest, GoBackPrefersTheRememberedScene) {
    vars.SaveString("curSceneBack", "H5");
    GoBack(ctx);
    EXPECT_EQ(lists.curScene.back, "H5");
    EXPECT_TRUE(log.saw("curScene.back=H5"));
    EXPECT_EQ(posted(), (Posts{"8|LOAD:H5|0"}));
}

TEST_F(LevelHooksTest, GoBackFallsBackToTheParentInTheSceneTreeOrTheFirstScene) {
    auto graph = [&](const char* text) { nav.LoadDocument(*XmlDocument::parse(text)); };
    // Nothing is remembered yet, so the parent of W2 decides. That is H5, which has a level file,
    // and the first post is LOAD:H5.
    graph("<g><H0><H5><W2/></H5></H0></g>");
    GoBack(ctx);
    vars.SaveString("curSceneBack", "H77");  // no level file
    // H77 is now both the remembered scene and the parent, but it has no level file, so GoBack
    // settles for the first scene, H0.
    graph("<g><H0><H77><W2/></H77></H0></g>");
    GoBack(ctx);
    graph("<g><H0/></g>");  // W2 is not in the tree
    GoBack(ctx);
    EXPECT_TRUE(log.saw("GoBack: the parent of W2 is unknown"));
    // Without clearing the log, the line from the previous call would satisfy the next check too.
    log.clearRecent();
    vars.SaveString("curSceneBack", "../H0");  // never leaves the level folder
    GoBack(ctx);
    EXPECT_TRUE(log.saw("GoBack: the parent of W2 is unknown"));
    // Four calls made two posts: the two that logged an unknown parent post nothing and leave the
    // player where they are.
    EXPECT_EQ(posted(), (Posts{"8|LOAD:H5|0", "8|LOAD:H0|0"}));
    clicks.block();
    // The tree again offers H5 as a parent, so the blocked clicks alone explain why the count
    // stays at 2.
    graph("<g><H0><H5><W2/></H5></H0></g>");
    GoBack(ctx);
    EXPECT_EQ(posted().size(), 2u);
}

// Walks through the conditions that hold Escape back, one after another: already in the menu, a
// tutorial step showing, clicks blocked. Each is lifted before the next is set, so a failure
// points at one condition.
TEST_F(LevelHooksTest, EscapeReturnsToTheMenuOnlyFromAScene) {
    lists.curScene.sname = "meni";
    OnEscapeHeld(ctx);
    EXPECT_TRUE(posted().empty());

    lists.curScene.sname = "H5";
    lists.curScene.back = "H0";
    tutorials.Load("Walk");
    OnEscapeHeld(ctx);
    EXPECT_TRUE(posted().empty()) << "not while a tutorial step shows";

    tutorials.clearStep();
    clicks.block();
    OnEscapeHeld(ctx);
    EXPECT_TRUE(posted().empty());
    clicks.unblock();
    OnEscapeHeld(ctx);
    EXPECT_EQ(posted(), (Posts{"8|LOAD:meni|0"}));
    // LVL takes the scene left and curSceneBack its way back. The play command reads the first and
    // GoBack the second, so losing either would send a returning player to the wrong scene.
    EXPECT_EQ(vars.LoadString("LVL"), "H5");
    EXPECT_EQ(vars.LoadString("curSceneBack"), "H0");
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"StopAllSounds"}));
    EXPECT_EQ(diary.closes, 1);
    EXPECT_EQ(tutorials.unloads, (std::vector<std::string>{"Null"}));

    // Back to the menu from the options screen: the hall is still the place to return to.
    lists.curScene.sname = "options";
    lists.curScene.back = "options";
    OnEscapeHeld(ctx);
    EXPECT_EQ(posted().back(), "8|LOAD:meni|0");
    EXPECT_EQ(vars.LoadString("LVL"), "H5");
    EXPECT_EQ(vars.LoadString("curSceneBack"), "H0");
}

// The part after the dash is dropped to find the rule, so W2-1 runs the one for W2. The StopSnd
// call is the same one that SetRain makes with 0.
TEST_F(LevelHooksTest, EnteringASubSceneRunsItsMainScenesRule) {
    lists.curScene.sname = "W2-1";
    OnLevelEntered(ctx, "W2-1", "");
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"StopSnd rainThunder01", "PlaySnd WinOpen"}));
    EXPECT_EQ(state.hudVisible, 1);
}

TEST_F(LevelHooksTest, EnteringUnblocksFlushesParkedEventsAndFlattensDoneHiddenScenes) {
    clicks.block();
    lists.curScene.inventoryMode = 1;
    progress.levelCompleted = true;
    // The order is essential: had the door been added first, the event would have found its code
    // 1041 at once and nothing would be parked for the entry to deliver.
    events.processEven(0, CODE_EVENT, "Unlock", "1041", 0, 0);  // no hotspot yet: parked
    auto web = addHotspot("door", "Navigation", "1041", 1, "H17");
    OnLevelEntered(ctx, "H9", "");
    EXPECT_FALSE(clicks.blocked());
    EXPECT_EQ(lists.curScene.inventoryMode, 0);
    // The parked Unlock has reached the door, and the empty list below shows that a delivered
    // event is taken out and not kept for the next level.
    EXPECT_EQ(web->locked, 0);
    EXPECT_TRUE(events.parkedCodeEvents().empty());
}

TEST_F(LevelHooksTest, TheFireplaceSmokesOnEntryOnlyOnceLit) {
    OnLevelEntered(ctx, "W7", "");
    for (const std::string& p : posted()) EXPECT_EQ(p.find("H4SmokeOn"), std::string::npos) << p;
    // The FireOn command sets this same variable, so lighting the fire in one visit is what brings
    // the smoke back in later ones.
    vars.SaveInt("W7_Twigs", 1);
    OnLevelEntered(ctx, "W7", "");
    // Kept in one variable so that both iterators given to find belong to the same list.
    const auto all = posted();
    EXPECT_NE(std::find(all.begin(), all.end(), "0|H4SmokeOn|0"), all.end());
}

// The step pointing at the shed would let no load out of the shed again; on
// arrival it gives way to the hidden-object scene's own step.
TEST_F(LevelHooksTest, TheReadingNookIsDoneOnceSeen) {
    // Read before the entry as well, so that the 1 afterwards can only come from entering the
    // scene.
    EXPECT_EQ(vars.LoadInt("H14w_Done"), 0);
    OnLevelEntered(ctx, "H14w", "");
    EXPECT_EQ(vars.LoadInt("H14w_Done"), 1);
}

TEST_F(LevelHooksTest, TheArrowPanelsNoteIsReadOnEnteringItsRoom) {
    // P8 is the counter-example: entering another room must leave the note unread.
    OnLevelEntered(ctx, "P8", "");
    EXPECT_EQ(vars.LoadInt("H32w2_Note"), 0);
    OnLevelEntered(ctx, "P10", "");
    EXPECT_EQ(vars.LoadInt("H32w2_Note"), 1);
}

// Three entries into H9 cover the cases: with no step showing none is loaded, an unrelated step
// such as Walk stays, and only Sparkles is replaced by Hidden.
TEST_F(LevelHooksTest, TheShedTakesOverTheStepThatPointedAtIt) {
    OnLevelEntered(ctx, "H9", "");
    EXPECT_TRUE(tutorials.loads.empty());
    tutorials.Load("Walk");
    OnLevelEntered(ctx, "H9", "");
    EXPECT_EQ(tutorials.step, "Walk");
    tutorials.Load("Sparkles");
    OnLevelEntered(ctx, "H9", "");
    EXPECT_EQ(tutorials.step, "Hidden");
}

TEST_F(LevelHooksTest, MenuEntryStartsTheTutorialAndTheMusic) {
    OnLevelEntered(ctx, "meni", "");
    EXPECT_EQ(state.hudVisible, 0);
    EXPECT_EQ(vars.LoadInt("TutorialsState"), 1);
    EXPECT_EQ(tutorials.starts, 1);
    EXPECT_EQ(controls.calls, (std::vector<std::string>{"gui cur_player=anna"}));
    EXPECT_EQ(sound.calls.back(), "FadeInMusic MainTheme");
    // Coming from the options screen must not start the theme again, so the rain call is the only
    // sound left in the list.
    lists.curScene.back = "options";
    sound.calls.clear();
    OnLevelEntered(ctx, "meni", "");
    EXPECT_EQ(tutorials.starts, 2) << "state 1 without a step starts again";
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"StopSnd rainThunder01"}));
}

// The options screen is a level of its own over the menu, and the menu's
// theme plays on under it: coming back must not fade it out and start it over.
TEST_F(LevelHooksTest, MenuThemePlaysOnAfterTheOptionsScreen) {
    // Makes one round trip into the menu and counts how often the entry starts the theme. The list
    // is cleared between leaving and entering, so sounds made by the leave hook do not count.
    auto menuMusicAfter = [&](const char* from) {
        lists.curScene.sname = lists.curScene.name = from;
        OnLevelLeaving(ctx, from, "meni");
        lists.curScene.sname = lists.curScene.name = "meni";
        sound.calls.clear();
        OnLevelEntered(ctx, "meni", "");
        return std::count(sound.calls.begin(), sound.calls.end(), "FadeInMusic MainTheme");
    };
    EXPECT_EQ(menuMusicAfter("H0"), 1);
    OnLevelLeaving(ctx, "meni", "options");
    EXPECT_EQ(menuMusicAfter("options"), 0) << "the theme was started again";
    // The exception for the options screen must not stick: after a real scene the theme starts
    // again.
    EXPECT_EQ(menuMusicAfter("H5"), 1);
}

TEST_F(LevelHooksTest, FirstSceneEntryBlocksTheFirstVisitOnly) {
    OnLevelEntered(ctx, "H0", "");
    EXPECT_TRUE(clicks.blocked());
    // The list is in the order of posting, not of the last field. Input stays blocked until the
    // posted UnblockAll is carried out, so dropping that post would leave the player stuck.
    EXPECT_EQ(posted(), (Posts{"0|catSnd|8000", "0|enter|1000", "0|H0_HandsContract|5000", "0|UnblockAll|6000"}));
    // The reset does not touch HOEnterCnt: the count reaches 2 below, and that is how the second
    // entry is known not to be the first.
    events.ResetGameState();
    OnLevelEntered(ctx, "H0", "");
    EXPECT_FALSE(clicks.blocked());
    EXPECT_EQ(posted().back(), "13|H0_HandsContract:hide|0");
    EXPECT_EQ(vars.LoadInt("HOEnterCnt"), 2);
}

TEST_F(LevelHooksTest, FinalSceneFadesTheEndPictureIn) {
    OnLevelEntered(ctx, "Final", "");
    EXPECT_EQ(vars.LoadString("LVL"), "Final");
    EXPECT_EQ(lists.curScene.back, "Final");
    const Posts p = posted();
    // An assertion that stops the test, because the lines below index into the list.
    ASSERT_EQ(p.size(), 13u);
    EXPECT_EQ(p[0], "13|Final_TheEnd:SetAlpha:0|3000");
    EXPECT_EQ(p[1], "13|Final_TheEnd:show|3050");
    EXPECT_EQ(p[2], "13|Final_TheEnd:SetAlpha:0.1|3100");
    // The fade rises by 0.1 every 50: entry 2 is 0.1 at 3100, and nine steps later entry 11 is 1.0
    // at 3100 + 9 * 50 = 3550.
    EXPECT_EQ(p[11], "13|Final_TheEnd:SetAlpha:1.0|3550");
    EXPECT_EQ(p[12], "0|TheEnd|3000");
}

TEST_F(LevelHooksTest, PlankRoomDropsItsStandardHotspots) {
    // A code event for the plank waits for the level; the entry rule then
    // removes the plank, so the event must find nothing (not a freed plank).
    events.processEven(0, CODE_EVENT, "Unlock", "1118", 0, 0);
    addHotspot("plank", "Standard", "1118", 1, "x");  // the scene lists hold it alone
    addHotspot("exit", "Navigation", "", 0, "H18");
    vars.SaveInt("H18w_PlankState", 3);
    OnLevelEntered(ctx, "H18w", "");
    ASSERT_EQ(lists.sceneHotspots.size(), 1u);
    EXPECT_EQ(lists.sceneHotspots[0]->name, "exit");
    EXPECT_TRUE(log.saw("DisableStandardSO >> plank"));
    // The event list holds plain pointers into the scene hotspots, so the plank's entry has to go
    // together with the plank or it would point at freed memory.
    ASSERT_EQ(lists.eventObjects.size(), 1u);
    EXPECT_EQ(lists.eventObjects[0].SO, lists.sceneHotspots[0].get());
    EXPECT_EQ(events.parkedCodeEvents().size(), 1u) << "still waiting: no loaded hotspot has the code";
    events.processEven(0, CODE_EVENT, "Lock", "1118", 0, 0);  // a later event for the plank
    EXPECT_EQ(events.parkedCodeEvents().size(), 2u);
    EXPECT_TRUE(progress.so.empty()) << "no removed hotspot was unlocked or locked";
}

TEST_F(LevelHooksTest, LeavingTheFirstSceneHandlesItsAmbience) {
    // All four moves write to one list, so the order of the destinations here fixes the order of
    // the sounds expected below.
    for (const char* to : {"W1", "W2", "H5", "H9"}) OnLevelLeaving(ctx, "H0", to);
    EXPECT_EQ(sound.calls,
              (std::vector<std::string>{"setVol H0_ambient 0.50", "setVol H0_ambient 0.20", "PlaySnd house_ambient1a",
                                        "StopSnd H0_ambient", "StopSnd H0_ambient"}));
    // The counters reach 4 because this cleaning up happens on every one of the moves, whatever
    // the destination.
    EXPECT_EQ(effects.branchClears, 4);
    EXPECT_EQ(inventory.itemsToFindCleared, 4);
    EXPECT_EQ(hints.destroyed, 4);
    sound.calls.clear();
    OnLevelLeaving(ctx, "meni", "options");
    OnLevelLeaving(ctx, "meni", "H0");
    vars.SaveInt("IsInCave", 1);
    OnLevelLeaving(ctx, "meni", "H0");
    // Three moves out of the menu give two music calls: going to the options screen leaves the
    // music alone, and IsInCave turns group 2 into group 3.
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"PlayMusicGroup 2 Horror_House_02", "PlayMusicGroup 3 "}));
}

TEST_F(LevelHooksTest, RainOutdoorsHasTheEffectIndoorsOnlyTheSound) {
    state.rainOn = 1;
    UpdateRain(ctx, "H0");
    ASSERT_EQ(effects.created.size(), 1u);
    EXPECT_EQ(effects.created[0]->name, "Rain1");
    UpdateRain(ctx, "meni");
    EXPECT_EQ(effects.created.size(), 1u) << "one rain effect";
    // The rule has to notice that its effect was ended from outside. If it only remembered having
    // started one, the next outdoor scene would stay without rain.
    effects.created[0]->destroy();  // the level switch ends every effect
    UpdateRain(ctx, "H0");
    ASSERT_EQ(effects.created.size(), 2u) << "the rain starts again in the next outdoor scene";
    EXPECT_EQ(effects.created[1]->name, "Rain1");
    // Indoors the effect ends but the sound goes on, at 0.50 where the three updates before it set
    // 0.70.
    UpdateRain(ctx, "H16");
    EXPECT_TRUE(effects.created[1]->destroyed);
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"PlaySnd rainThunder01", "setVol rainThunder01 0.70",
                                                     "PlaySnd rainThunder01", "setVol rainThunder01 0.70",
                                                     "PlaySnd rainThunder01", "setVol rainThunder01 0.70",
                                                     "PlaySnd rainThunder01", "setVol rainThunder01 0.50"}));
    sound.calls.clear();
    lists.curScene.sname = "H0";
    SetRain(ctx, 0);
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"StopSnd rainThunder01"}));
}

TEST_F(LevelHooksTest, GhostLivesWhileItsRoomIsOpen) {
    VirtualClock& c = clock;
    // The seed makes the run repeatable, yet the checks below use ranges, so they do not depend on
    // the exact numbers drawn.
    Random random(7);
    std::vector<std::string> played;
    GhostKeeper ghost(c, random, [&](const std::string& s, float) { played.push_back(s); });
    ctx.show.ghost = &ghost;
    OnLevelEntered(ctx, "H4", "");
    ASSERT_TRUE(ghost.ghost);
    const std::int64_t first = ghost.ghost->t1 - c.millis();
    EXPECT_GE(first, 8000);
    EXPECT_LE(first, 15000);
    // One millisecond past the due time t1, so the next Update has to play the ghost.
    c.advance(first + 1);
    ghost.Update();
    EXPECT_EQ(played, (std::vector<std::string>{"Ghost"}));
    // Taking the pending flag clears it, so one appearance is reported once.
    EXPECT_TRUE(ghost.takePending());
    EXPECT_FALSE(ghost.takePending());
    const std::int64_t next = ghost.ghost->t1 - c.millis();
    EXPECT_GE(next, 60000);
    EXPECT_LE(next, 180000);
    OnLevelLeaving(ctx, "H4", "H5");
    // The check comes after one more Update, so it does not demand that the leave hook itself has
    // already ended the ghost.
    ghost.Update();
    EXPECT_FALSE(ghost.ghost);
    OnLevelEntered(ctx, "H4", "");
    EXPECT_TRUE(ghost.ghost) << "entering again starts a new ghost";
}

}  // namespace
}  // namespace qm::test
