#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

#include "app/game.h"
#include "base/log.h"
#include "platform/audio/recording_driver.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/image_codec.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/video.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// A whole game on the headless backend, in an empty game directory (every
// data file missing), on a virtual clock.
struct GameLoop : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("qm_loop_" + std::to_string(::getpid()));
    fs::path oldCwd = fs::current_path();
    Log log;
    VirtualClock clock{5000};
    Random random{7};
    InputState input;
    std::unique_ptr<HeadlessVideo> video;
    RecordingAudioDriver audio{clock};
    std::unique_ptr<Game> game;

    void SetUp() override {
        log.setQuiet(true);
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::current_path(dir);
        video = createHeadlessVideo(log);
        game = std::make_unique<Game>(PlatformServices{*video, input, clock, random, log, audio});
        game->setProfileFolder(dir / "profiles");
        game->Initialize();
    }
    void TearDown() override {
        game.reset();
        video.reset();
        fs::current_path(oldCwd);
        fs::remove_all(dir);
    }
    void passes(int n) {
        for (int i = 0; i < n; ++i) game->LoopPass();
    }
    // The player quits, and starts the game again on the same profiles.
    void restart(bool windowed = false) {
        game->QuitGame();
        game.reset();
        game = std::make_unique<Game>(PlatformServices{*video, input, clock, random, log, audio});
        game->setProfileFolder(dir / "profiles");
        game->setForceWindowed(windowed);
        game->Initialize();
    }
};

TEST_F(GameLoop, FirstFrameLoadsTheMenuAndRunsAtSixtyOverFps) {
    passes(1);
    EXPECT_TRUE(log.saw("LOAD:meni"));
    EXPECT_FLOAT_EQ(game->frame().speedFactor, 60.0f);  // the first second counts one frame
    passes(60);
    EXPECT_TRUE(game->world()->sceneShown());
    EXPECT_NEAR(game->frame().speedFactor, 2.0f, 0.1f);  // 30 frames a second
    EXPECT_EQ(game->world()->currentSceneName(), "meni");
}

TEST_F(GameLoop, SuspendPausesClockMutesAndShowsThePictureOnce) {
    passes(40);
    const auto frames = video->presentedFrames();
    video->setSuspended(true);
    passes(1);
    EXPECT_EQ(game->pauseState(), 2);  // the audio manager acknowledged in the same pass
    EXPECT_FLOAT_EQ(game->audio().volume, 0.0f);
    passes(1);
    EXPECT_EQ(game->pauseState(), 3);
    const auto afterPicture = video->presentedFrames();
    EXPECT_EQ(afterPicture, frames + 2);
    clock.advance(120'000);  // two minutes away
    passes(10);
    EXPECT_EQ(video->presentedFrames(), afterPicture);  // nothing more is drawn
    video->setSuspended(false);
    passes(1);
    EXPECT_EQ(game->pauseState(), 0);
    EXPECT_FLOAT_EQ(game->audio().volume, 1.0f);
    EXPECT_TRUE(log.saw(">>> RESET SCREEN"));
    game->gameTime().Update();
    EXPECT_LT(game->gameTime().timer, 60);  // the time away is not played time
}

TEST_F(GameLoop, DifficultyModesTuneHintsSkipAndSparkles) {
    struct Case {
        std::int16_t mode;
        int sparkle, hint, skip;
    };
    const Case cases[] = {{CASUAL_MODE, 1, 500, 300}, {ADVANCED_MODE, 0, 1530, 400}, {HARDCORE_MODE, 0, 2030, 500}};
    for (const Case& c : cases) {
        game->SetGameMode(c.mode);
        EXPECT_EQ(game->options().gameMode, c.mode);
        EXPECT_EQ(game->options().Sparkle, c.sparkle);
        EXPECT_EQ(game->options().hintRechargeMs, c.hint);
        EXPECT_EQ(game->options().skipFillDivisorMs, c.skip);
    }
    game->SetGameMode(NO_MODE);
    EXPECT_EQ(game->options().hintRechargeMs, 2030);  // mode 0 changes nothing else
    // A loaded profile keeps the sparkle option its player set.
    game->options().Sparkle = 0;
    game->SetGameMode(CASUAL_MODE, true);
    EXPECT_EQ(game->options().Sparkle, 0);
    EXPECT_EQ(game->options().hintRechargeMs, 500);
}

TEST_F(GameLoop, AltEnterWaitsForTheFirstLevelThenTogglesOnce) {
    const auto opened = video->openedModes().size();
    input.pushKey(Key::LeftAlt, true);
    input.pushKey(Key::Return, true);
    passes(1);
    EXPECT_EQ(video->openedModes().size(), opened);  // no level yet: nothing changes
    input.pushKey(Key::Return, false);
    passes(60);
    ASSERT_TRUE(game->world()->sceneShown());
    const int before = game->options().fullscreen;
    input.pushKey(Key::Return, true);
    passes(5);  // held for several frames: still one toggle
    EXPECT_EQ(game->options().fullscreen, before ? 0 : 1);
    EXPECT_EQ(log.count("Alt/Enter"), 2u);
}

TEST_F(GameLoop, CompletedLevelSwitchesAddFifteenSecondsAtMostOnceWithinFiveSeconds) {
    // Each step loads a level and runs two seconds of frames; the played
    // time grows by those two seconds plus the penalty the switch added.
    struct Step {
        std::int64_t idleMs;
        const char* level;
        int penalty;
    };
    const Step steps[] = {
        {20'000, "LOAD:H0", 15},  // long after the menu: 15 s, not 15 min
        {0, "LOAD:meni", 0},      // two seconds later: guarded
        {6'000, "LOAD:H0", 15},   // more than five seconds after: counted
    };
    passes(60);
    for (const Step& s : steps) {
        clock.advance(s.idleMs);
        game->gameTime().Update();
        const int before = game->gameTime().timer;
        game->world()->postEvent(LOAD_SCENE_EVENT, s.level);
        passes(60);
        ASSERT_EQ(game->world()->currentSceneName(), std::string(s.level).substr(5));
        game->gameTime().Update();
        EXPECT_NEAR(game->gameTime().timer - before, 2 + s.penalty, 1) << s.level;
    }
    EXPECT_TRUE(log.saw("TS: 00:"));  // the load line carries the played time
}

TEST_F(GameLoop, EnterReachesTheNameEntryThroughTheInputPoll) {
    passes(60);
    game->playerManager()->profiles.nameEntryActive = 1;
    game->playerManager()->profiles.profileHover = 1;
    // Typed text reaches the field through the poll; then the Enter key.
    for (const char* letter : {"a", "n"}) {
        input.pushText(letter);
        passes(1);
    }
    input.pushKey(Key::Return, true);
    input.pushKey(Key::Return, false);
    passes(1);
    EXPECT_EQ(game->playerManager()->profiles.nameEntryActive, 0);
    EXPECT_EQ(game->playerManager()->getPlayer()->name, "An");
    EXPECT_FALSE(log.saw("Alt/Enter")) << "Enter without Alt does not toggle the mode";
}

TEST_F(GameLoop, AClickRippleStartsWhereThePressIs) {
    passes(60);
    input.pushMouseMove(300, 200);
    input.pushMouseButton(MouseButton::Left, true);
    passes(1);
    EXPECT_EQ(game->world()->cursorForTest().waveOn, 1);
    EXPECT_EQ(game->world()->cursorForTest().waveX, 285);
    EXPECT_EQ(game->world()->cursorForTest().waveY, 185);
}

TEST_F(GameLoop, ALevelLoadTellsFlyingItemsToFinishAndThenGoesOn) {
    passes(60);
    auto item = std::make_shared<Sprite>();
    item->name = "H1_cup";
    item->class_ = "HO_Class";
    item->state = 2;  // on its way to the bar
    item->visible = 0;
    game->world()->listsForTest().sceneObjects.push_back(item);
    game->world()->pickupForTest().flyingItems.push_back(item);
    game->world()->postEvent(LOAD_SCENE_EVENT, "LOAD:H0");
    passes(60);
    // Told to finish (4); the pick-up step may already have finished it (5).
    EXPECT_GE(item->state, 4);
    EXPECT_TRUE(game->world()->pickupForTest().flyingItems.empty());
    EXPECT_EQ(game->world()->currentSceneName(), "H0");
}

TEST_F(GameLoop, LeavingASceneHidesTheHintPointer) {
    passes(60);
    game->world()->hintPointerForTest().showHint(600, 300);
    game->world()->postEvent(LOAD_SCENE_EVENT, "LOAD:H0");
    passes(30);  // one second: the pointer would show five
    ASSERT_EQ(game->world()->currentSceneName(), "H0");
    EXPECT_EQ(game->world()->hintPointerForTest().show, 0);
}

TEST_F(GameLoop, ASecondProfileStartsWithoutTheFirstOnesSceneState) {
    passes(60);
    InteractionState& s = game->world()->interactionStateForTest();
    s.rainOn = 1;
    s.tutorialStage = 2;
    s.diaryOpened = 1;
    s.fireSoundPlayed = 1;
    s.frigoRunning = 1;
    PlayerManager& pm = *game->playerManager();
    pm.profiles.profileNames[1] = "Bob";
    pm.profiles.profileHover = 1;
    SelectProfile(pm);
    ASSERT_EQ(pm.getPlayer()->name, "Bob");
    EXPECT_EQ(s.rainOn, 0);
    EXPECT_EQ(s.tutorialStage, 0);
    EXPECT_EQ(s.diaryOpened, 0);
    EXPECT_EQ(s.fireSoundPlayed, 0);
    EXPECT_EQ(s.frigoRunning, 0);
    EXPECT_EQ(game->debugOverlayValues().curPlayer, "Bob") << "the overlay names the active profile";
}

TEST_F(GameLoop, SpritesAndHotspotsEachDrawTheirOwnMarkerStrip) {
    const int w = 64 * 25, h = 64;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4), 255);
    auto png = encodePng(rgba.data(), w, h, 1);
    ASSERT_TRUE(png);
    fs::create_directories(dir / "data" / "images");
    ASSERT_TRUE(files::writeFileAtomic(dir / "data" / "images" / "io.png", std::string(png->begin(), png->end())));
    game.reset();  // a game started with the strip in place
    game = std::make_unique<Game>(PlatformServices{*video, input, clock, random, log, audio});
    game->setProfileFolder(dir / "profiles");
    game->Initialize();
    // Loaded on their first use (start-up decodes only what the menu shows).
    EXPECT_FALSE(game->assets().spriteMarker.loaded());
    EXPECT_FALSE(game->assets().hotspotMarker.loaded());
    ASSERT_TRUE(game->world()->spriteMarkerForTest().get());
    ASSERT_TRUE(game->world()->hotspotMarkerForTest().get());
    EXPECT_NE(game->assets().spriteMarker.get(), game->assets().hotspotMarker.get());
    EXPECT_EQ(game->world()->spriteMarkerForTest().get(), game->assets().spriteMarker.get());
    EXPECT_EQ(game->world()->hotspotMarkerForTest().get(), game->assets().hotspotMarker.get());
}

// A game with one music piece and one ambience loop defined and their files
// known to the driver.
struct GameLoopWithMusic : GameLoop {
    void SetUp() override {
        GameLoop::SetUp();
        fs::create_directories(dir / "data" / "managed");
        std::ofstream(dir / "data" / "managed" / "sounds.xml") << R"(<sounds>
  <Sound name="Theme" filename="music/theme.ogg" looping="0" volume="0.8" channel="music"/>
  <Music name="Theme" group="1" length="60000"/>
</sounds>)";
        audio.addFile((dir / "data/audio/music/theme.ogg").generic_string(), 60000);
        restart();
        passes(60);
        game->audio().PlayMusic("Theme");
        passes(30);
    }
    const RecordingAudioDriver::ChannelState& music() const {
        return *audio.lastChannel((dir / "data/audio/music/theme.ogg").generic_string());
    }
};

// The audio manager runs only once a level is up: the music rotation must
// not start a piece in the frames before the menu, which would then fade it
// out for its own theme and leave the rotation one piece on.
TEST_F(GameLoop, NoMusicPieceStartsBeforeTheFirstLevel) {
    fs::create_directories(dir / "data" / "managed");
    std::ofstream(dir / "data" / "managed" / "sounds.xml") << R"(<sounds>
  <Sound name="Lake" filename="music/lake.ogg" looping="0" volume="0.8" channel="music"/>
  <Music name="Lake" group="0" length="60000"/>
</sounds>)";
    const std::string lake = (dir / "data/audio/music/lake.ogg").generic_string();
    audio.addFile(lake, 60000);
    restart();
    passes(1);
    ASSERT_FALSE(game->world()->sceneShown());
    EXPECT_EQ(audio.lastChannel(lake), nullptr);
    EXPECT_EQ(game->audio().NextGroupIdx, 0) << "the rotation moved on";
    video->setSuspended(true);
    passes(2);
    EXPECT_EQ(game->pauseState(), 3) << "a suspension is still acknowledged";
}

// A screen with a loop of its own that ends after a given time.
struct TimedScreen final : ModalScreen {
    TimedScreen(const Clock& clock, std::int64_t ms) : clock(clock), end(clock.millis() + ms) {}
    bool Frame(float, float, bool) override { return clock.millis() < end; }
    void Quit() override {}
    const Clock& clock;
    std::int64_t end;
};

TEST_F(GameLoopWithMusic, AModalScreenKeepsTheMusicStreamFed) {
    ASSERT_EQ(music().state, RecordingAudioDriver::State::Playing);
    TimedScreen card(clock, 6000);
    game->RunModal(card);
    passes(5);
    EXPECT_EQ(music().state, RecordingAudioDriver::State::Playing);
    EXPECT_EQ(music().starvedMs, 0) << "the stream ran dry under the modal screen";
}

// The profile is loaded before the world that owns the diary and the
// inventory bar is built: what a profile holds must reach its owner however
// late it is built, and every save meanwhile must keep it. Each field is set
// in one run, then looked at after the next start and after the start after
// that (whose save was written from what the second start loaded).
TEST_F(GameLoop, EverySavedFieldSurvivesTwoRestarts) {
    struct Field {
        const char* name;
        std::function<void(Game&)> set;
        std::function<std::string(Game&)> get;
        std::string want;
    };
    auto diary = [](Game& g) {
        SavedOptions o;
        g.world()->writeDiaryPages(o);
        return o;
    };
    auto changeDiary = [diary](Game& g, const std::function<void(SavedOptions&)>& change) {
        SavedOptions o = diary(g);
        change(o);
        g.world()->readDiaryPages(o);
    };
    auto number = [](const std::optional<int>& v) { return v ? std::to_string(*v) : std::string("none"); };
    const Field fields[] = {
        // The diary's, owned by the world.
        {"PageList",
         [&](Game& g) { changeDiary(g, [](SavedOptions& o) {
                            o.PageList = {{"poem.0", "page2a.0", "page6.1"}};
                        }); },
         [&](Game& g) { return joinPageList(diary(g).PageList.value_or(std::vector<std::string>{})); },
         "poem.0 page2a.0 page6.1"},
        {"CurrentPage", [&](Game& g) { changeDiary(g, [](SavedOptions& o) { o.CurrentPage = 2; }); },
         [&](Game& g) { return number(diary(g).CurrentPage); }, "2"},
        {"UnlockedPage", [&](Game& g) { changeDiary(g, [](SavedOptions& o) { o.UnlockedPage = 2; }); },
         [&](Game& g) { return number(diary(g).UnlockedPage); }, "2"},
        {"CurrentPoemPage", [&](Game& g) { changeDiary(g, [](SavedOptions& o) { o.CurrentPoemPage = 1; }); },
         [&](Game& g) { return number(diary(g).CurrentPoemPage); }, "1"},
        // The inventory bar's items (kept for the bar when the layout has none).
        {"Inventory",
         [](Game& g) {
             g.saveLink().addInventoryItemSilently({"H9_broom_item", "1028", 1});
         },
         [](Game& g) {
             std::string out;
             for (const InventoryEntry& e : g.saveLink().inventoryItems())
                 out += e.name + ":" + e.code + ":" + std::to_string(e.count) + " ";
             return out;
         },
         "House_Key:1000:1 H9_broom_item:1028:1 "},
        // The profile's records, the variables and the options.
        {"MORPHING", [](Game& g) { g.playerManager()->getPlayer()->addMorphing("H0_owl"); },
         [](Game& g) { return std::string(g.playerManager()->getPlayer()->isMorphing("H0_owl") ? "left" : "gone"); },
         "left"},
        {"SceneObjects", [](Game& g) { g.playerManager()->getPlayer()->addSOItem("W2-Lock", 1, 1); },
         [](Game& g) { return std::to_string(g.playerManager()->getPlayer()->isFinished("W2-Lock")); }, "1"},
        {"TutorialsState", [](Game& g) { g.vars().SaveInt("TutorialsState", 2); },
         [](Game& g) { return std::to_string(g.vars().LoadInt("TutorialsState")); }, "2"},
        {"MusicVol", [](Game& g) { g.audio().musicChannel.vol = 0.25f; },
         [](Game& g) { return std::to_string(g.audio().musicChannel.vol).substr(0, 4); }, "0.25"},
        {"EffectVol", [](Game& g) { g.audio().effectsChannel.vol = 0.5f; },
         [](Game& g) { return std::to_string(g.audio().effectsChannel.vol).substr(0, 4); }, "0.50"},
        {"EnvironmentVol", [](Game& g) { g.audio().environmentChannel.vol = 0.75f; },
         [](Game& g) { return std::to_string(g.audio().environmentChannel.vol).substr(0, 4); }, "0.75"},
        {"LowConfig", [](Game& g) { g.options().LowConfig = 1; },
         [](Game& g) { return std::to_string(g.options().LowConfig); }, "1"},
        {"CustomCursor", [](Game& g) { g.options().CustomCursor = 0; },
         [](Game& g) { return std::to_string(g.options().CustomCursor); }, "0"},
        {"GameMode", [](Game& g) { g.SetGameMode(ADVANCED_MODE); },
         [](Game& g) { return std::to_string(g.options().gameMode); }, "2"},
        {"Sparkle", [](Game& g) { g.options().Sparkle = 1; },
         [](Game& g) { return std::to_string(g.options().Sparkle); }, "1"},
        {"FullScreen", [](Game& g) { g.options().fullscreen = 0; },
         [](Game& g) { return std::to_string(g.options().fullscreen); }, "0"},
        {"Timer", [](Game& g) { g.gameTime().loadTime(3600); },
         [](Game& g) {
             g.gameTime().Update();
             return std::string(g.gameTime().timer >= 3600 ? "an hour or more" : "less than an hour");
         },
         "an hour or more"},
    };
    passes(60);
    for (const Field& f : fields) f.set(*game);
    for (const char* start : {"the next start", "the start after"}) {
        restart();
        passes(60);
        ASSERT_EQ(game->world()->currentSceneName(), "meni");
        for (const Field& f : fields) EXPECT_EQ(f.get(*game), f.want) << f.name << " after " << start;
    }
}

// Away from the window the music waits where it was, keeps its time before
// the next piece, and comes back with a fade instead of a step.
TEST_F(GameLoopWithMusic, FocusLossPausesTheMusicAndItFadesBackIn) {
    const std::int64_t due = game->audio().nextMusicTime;
    const std::int64_t heardBefore = music().playedMs + (clock.millis() - music().resumedAt);
    video->setSuspended(true);
    passes(3);
    EXPECT_EQ(music().state, RecordingAudioDriver::State::Paused);
    clock.advance(60'000);
    passes(10);
    video->setSuspended(false);
    passes(1);
    ASSERT_EQ(music().state, RecordingAudioDriver::State::Playing);
    EXPECT_LT(music().volume, 0.2f) << "back in one step";
    EXPECT_NEAR(static_cast<double>(music().playedMs), static_cast<double>(heardBefore), 100.0)
        << "the music ran on while the window was away";
    EXPECT_GE(game->audio().nextMusicTime - due, 60'000) << "the time away ate into the piece";
    passes(30);
    EXPECT_NEAR(music().volume, 0.8f, 1e-5);
}

// "--windowed" holds for its run; the profile's full-screen choice stays the
// player's, unless the player switches the mode during that run.
TEST_F(GameLoop, AWindowedRunLeavesTheProfilesFullScreenChoiceAlone) {
    ASSERT_EQ(game->options().fullscreen, 1);
    restart(true);
    passes(60);
    EXPECT_EQ(game->options().fullscreen, 0) << "the run is windowed";
    restart();
    EXPECT_EQ(game->options().fullscreen, 1) << "the next plain start is full screen again";

    restart(true);
    passes(60);
    auto altEnter = [this] {
        input.pushKey(Key::LeftAlt, true);
        input.pushKey(Key::Return, true);
        passes(1);
        input.pushKey(Key::Return, false);
        input.pushKey(Key::LeftAlt, false);
        passes(1);
    };
    altEnter();
    ASSERT_EQ(game->options().fullscreen, 1);
    altEnter();
    ASSERT_EQ(game->options().fullscreen, 0) << "the player chose a window in this run";
    restart();
    EXPECT_EQ(game->options().fullscreen, 0) << "and keeps it";
}

TEST_F(GameLoop, TheWiredGameLeavesNoHookEmpty) { EXPECT_EQ(game->world()->unsetHooks(), std::vector<std::string>{}); }

// The hint button's click is the player's answer to the hidden-object step:
// the step fades out whether or not a hint was given; another step stays.
TEST_F(GameLoop, TheHintButtonsClickClosesTheHiddenObjectStepOnly) {
    passes(10);
    Tutorials& tutorials = game->world()->tutorialsForTest();
    GuiHandlers& handlers = game->world()->guiForTest().context().handle();
    tutorials.Start();
    tutorials.Load("Item");
    tutorials.a = 1;
    handlers.CloseHiddenTutorial();
    EXPECT_GT(tutorials.st, 0) << "the item step is not the hint button's";
    tutorials.clearStep();
    tutorials.Load("Hidden");
    tutorials.a = 1;
    handlers.CloseHiddenTutorial();
    EXPECT_LT(tutorials.st, 0);
}

TEST_F(GameLoop, TheCloseButtonHoldsCloseWin2BackUntilTheNextLoad) {
    passes(60);
    game->world()->postEvent(LOAD_SCENE_EVENT, "LOAD:H0");
    passes(60);
    game->vars().SaveString("curSceneBack", "meni");
    InteractionState& s = game->world()->interactionStateForTest();
    game->world()->behaviourHostForTest().CloseButtonPressed();
    EXPECT_EQ(s.closeButtonClosing, 1);
    game->world()->postEvent(COMMAND_EVENT, "CloseWin2");
    passes(60);
    EXPECT_EQ(game->world()->currentSceneName(), "H0") << "the close button is already closing";
    game->world()->postEvent(LOAD_SCENE_EVENT, "LOAD:meni");
    passes(60);
    EXPECT_EQ(s.closeButtonClosing, 0) << "every level load clears it";
}

TEST_F(GameLoop, QuitSavesTheProgressAndTheScene) {
    passes(60);
    game->QuitGame();
    EXPECT_TRUE(fs::exists(dir / "profiles" / "Player.mfdata"));
    EXPECT_EQ(game->vars().LoadString("LVL"), "meni");
}

}  // namespace
}  // namespace qm
