#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "app/game.h"
#include "base/log.h"
#include "platform/audio/recording_driver.h"
#include "platform/clock.h"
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
        game->profileFolder = dir / "profiles";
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
};

TEST_F(GameLoop, FirstFrameLoadsTheMenuAndRunsAtSixtyOverFps) {
    passes(1);
    EXPECT_TRUE(log.saw("LOAD:meni"));
    EXPECT_FLOAT_EQ(game->frame.speedFactor, 60.0f);  // the first second counts one frame
    passes(60);
    EXPECT_EQ(game->frame.levelLoaded, 1);
    EXPECT_NEAR(game->frame.speedFactor, 2.0f, 0.1f);  // 30 frames a second
    EXPECT_EQ(game->world->lists.curScene.sname, "meni");
}

TEST_F(GameLoop, SuspendPausesClockMutesAndShowsThePictureOnce) {
    passes(40);
    const auto frames = video->presentedFrames();
    video->setSuspended(true);
    passes(1);
    EXPECT_EQ(game->pauseState, 2);  // the audio manager acknowledged in the same pass
    EXPECT_FLOAT_EQ(game->audio.volume, 0.0f);
    passes(1);
    EXPECT_EQ(game->pauseState, 3);
    const auto afterPicture = video->presentedFrames();
    EXPECT_EQ(afterPicture, frames + 2);
    clock.advance(120'000);  // two minutes away
    passes(10);
    EXPECT_EQ(video->presentedFrames(), afterPicture);  // nothing more is drawn
    video->setSuspended(false);
    passes(1);
    EXPECT_EQ(game->pauseState, 0);
    EXPECT_FLOAT_EQ(game->audio.volume, 1.0f);
    EXPECT_TRUE(log.saw(">>> RESET SCREEN"));
    game->gameTime.Update();
    EXPECT_LT(game->gameTime.timer, 60);  // the time away is not played time
}

TEST_F(GameLoop, DifficultyModesTuneHintsSkipAndSparkles) {
    struct Case { std::int16_t mode; int sparkle, hint, skip; };
    const Case cases[] = {{CASUAL_MODE, 1, 500, 300}, {ADVANCED_MODE, 0, 1530, 400}, {HARDCORE_MODE, 0, 2030, 500}};
    for (const Case& c : cases) {
        game->SetGameMode(c.mode);
        EXPECT_EQ(game->frame.gameMode, c.mode);
        EXPECT_EQ(game->frame.Sparkle, c.sparkle);
        EXPECT_EQ(game->frame.hintRechargeMs, c.hint);
        EXPECT_EQ(game->frame.skipFillDivisorMs, c.skip);
    }
    game->SetGameMode(NO_MODE);
    EXPECT_EQ(game->frame.hintRechargeMs, 2030);  // mode 0 changes nothing else
}

TEST_F(GameLoop, AltEnterWaitsForTheFirstLevelThenTogglesOnce) {
    const auto opened = video->openedModes().size();
    input.pushKey(Key::LeftAlt, true);
    input.pushKey(Key::Return, true);
    passes(1);
    EXPECT_EQ(video->openedModes().size(), opened);  // no level yet: nothing changes
    input.pushKey(Key::Return, false);
    passes(60);
    ASSERT_EQ(game->frame.levelLoaded, 1);
    const int before = game->frame.fullscreen;
    input.pushKey(Key::Return, true);
    passes(5);  // held for several frames: still one toggle
    EXPECT_EQ(game->frame.fullscreen, before ? 0 : 1);
    EXPECT_EQ(log.count("Alt/Enter"), 2u);
}

TEST_F(GameLoop, CompletedLevelSwitchesAddTheLevelPenaltyAtMostEvery15Seconds) {
    passes(60);  // the menu, within 15 s of the start: no penalty yet
    game->gameTime.Update();
    EXPECT_LT(game->gameTime.timer, 60);
    clock.advance(20'000);
    game->world->events.AddEvent(LOAD_SCENE_EVENT, "LOAD:H0", 0);
    passes(60);
    game->gameTime.Update();
    EXPECT_GE(game->gameTime.timer, 900);
    EXPECT_LT(game->gameTime.timer, 960);
    game->world->events.AddEvent(LOAD_SCENE_EVENT, "LOAD:meni", 0);
    passes(60);  // two seconds later: still one penalty
    game->gameTime.Update();
    EXPECT_LT(game->gameTime.timer, 960);
    EXPECT_TRUE(log.saw("TS: 00:"));  // the load line carries the played time
}

TEST_F(GameLoop, QuitSavesTheProgressAndTheScene) {
    passes(60);
    game->QuitGame();
    EXPECT_TRUE(fs::exists(dir / "profiles" / "Player.mfdata"));
    EXPECT_EQ(game->vars.LoadString("LVL"), "meni");
}

} // namespace
} // namespace qm
