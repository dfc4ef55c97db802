// The audio manager's rules, checked frame by frame on the virtual clock
// against the recording driver.
#include "audio/audio_menager.h"
#include "base/text.h"
#include "platform/audio/recording_driver.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>

namespace qm {
namespace {

using State = RecordingAudioDriver::State;

// Fourteen Sound and seven Music entries shared by nearly all the tests below. Some are odd on
// purpose: "lost" names a file the fixture never gives the driver, "odd" has a capitalised channel
// and leaves attributes out, "evil" climbs out of the audio folder, and the Ignored element must
// add nothing. The music lengths equal the durations registered in the fixture, so changing one
// means changing the other.
const char* kDefinitions = R"(<?xml version="1.0"?>
<sounds>
  <Sound name="click3" filename="fx/click3.ogg" looping="0" areaSound="0" volume="1" rate="1" pan="0" depth="1" channel="effects"/>
  <Sound name="pick_1" filename="fx/pick_1.ogg" looping="0" areaSound="0" volume="0.6" rate="1" pan="0" depth="1" channel="effects"/>
  <Sound name="rain" filename="amb/rain.ogg" looping="1" areaSound="0" volume="1" rate="1" pan="0" depth="1" channel="environment"/>
  <Sound name="drip" filename="amb/drip.ogg" looping="1" areaSound="1" volume="1" rate="1" pan="0" depth="1" channel="environment"/>
  <Sound name="lost" filename="fx/lost.ogg" looping="0" areaSound="0" volume="1" rate="1" pan="0" depth="1" channel="effects"/>
  <Sound name="odd" filename="fx/click3.ogg" looping="0" channel="Effects"/>
  <Sound name="evil" filename="../../secret.ogg" looping="0" channel="effects"/>
  <Sound name="MainTheme" filename="music/main.ogg" looping="0" volume="1" channel="music"/>
  <Sound name="Melody1" filename="music/m1.ogg" looping="0" volume="1" channel="music"/>
  <Sound name="Theme1" filename="music/t1.ogg" looping="0" volume="1" channel="music"/>
  <Sound name="Scary1" filename="music/s1.ogg" looping="0" volume="1" channel="music"/>
  <Sound name="Scary2" filename="music/s2.ogg" looping="0" volume="1" channel="music"/>
  <Sound name="Scary3" filename="music/s3.ogg" looping="0" volume="1" channel="music"/>
  <Sound name="Cave1" filename="music/c1.ogg" looping="0" volume="1" channel="music"/>
  <Ignored name="x"/>
  <Music name="MainTheme" group="1" length="40000"/>
  <Music name="Melody1" group="0" length="30000"/>
  <Music name="Theme1" group="1" length="30000"/>
  <Music name="Scary1" group="2" length="30000"/>
  <Music name="Scary2" group="2" length="30000"/>
  <Music name="Scary3" group="2" length="30000"/>
  <Music name="Cave1" group="3" length="30000"/>
</sounds>)";

class AudioTest : public ::testing::Test {
protected:
    AudioTest() : driver(clock), audio(driver, clock, random, log) {
        log.setQuiet(true);
        for (auto [file, ms] : std::initializer_list<std::pair<const char*, int>>{{"fx/click3.ogg", 300},
                                                                                  {"fx/pick_1.ogg", 800},
                                                                                  {"amb/rain.ogg", 20000},
                                                                                  {"amb/drip.ogg", 5000},
                                                                                  {"music/main.ogg", 40000},
                                                                                  {"music/m1.ogg", 30000},
                                                                                  {"music/t1.ogg", 30000},
                                                                                  {"music/s1.ogg", 30000},
                                                                                  {"music/s2.ogg", 30000},
                                                                                  {"music/s3.ogg", 30000},
                                                                                  {"music/c1.ogg", 30000},
                                                                                  {"voice/hello.ogg", 2000},
                                                                                  {"voice/again.ogg", 2000}})
            driver.addFile(std::string("data/audio/") + file, ms);
        EXPECT_EQ(AudioMenager::OpenOutput(driver, log), 0);
        EXPECT_TRUE(audio.LoadSoundsFromText(kDefinitions, "test"));
        clock.set(100000);
    }

    // Runs frames of `ms` each for `total` milliseconds.
    void run(int total, int ms = 16) {
        // Time moves first, then the frame runs, so Update sees the new time. The total is rounded
        // up to whole frames: run(100) makes 7 frames of 16 ms, which is 112 ms, and run(200)
        // makes 13, which is 208 ms.
        for (int t = 0; t < total; t += ms) {
            clock.advance(ms);
            audio.Update(frame, pauseState);
        }
    }
    // Gives the driver's live record of the newest channel made for the file, not a snapshot.
    // Tests keep the pointer over later frames and read the changed volume or state through it;
    // after a restart they must ask again to see the new channel.
    const RecordingAudioDriver::ChannelState* last(const std::string& file) const {
        return driver.lastChannel("data/audio/" + file);
    }

    // The order of these members matters: C++ builds them as declared, and driver and audio take
    // references or values from the ones above them in the constructor. Moving audio or driver up
    // would hand them objects not yet built.
    VirtualClock clock{0};
    Random random{42};
    Log log;
    RecordingAudioDriver driver;
    AudioMenager audio;
    AudioFrame frame;
    // Lives in the fixture because Update changes it, turning 1 into 2, and the new value has to
    // carry over from one run call to the next.
    int pauseState = 0;
};

TEST_F(AudioTest, DefinitionsAreReadInOrderWithGroupsAndDefaults) {
    // Counts "lost", "odd" and "evil" too: a bad file name or channel does not drop a definition
    // at load time, it only shows up when the sound is played.
    ASSERT_EQ(audio.SoundList.size(), 14u);
    const MFSound* pick = audio.findSound("pick_1");
    ASSERT_NE(pick, nullptr);
    EXPECT_FLOAT_EQ(pick->def_vol, 0.6f);
    // The target volume is filled from the definition while loading, so a sound that has never
    // been played already aims at 0.6 and not at the record's default of 1.
    EXPECT_FLOAT_EQ(pick->newVol, 0.6f);
    EXPECT_EQ(pick->gChannel, &audio.effectsChannel);
    EXPECT_EQ(audio.findSound("rain")->gChannel, &audio.environmentChannel);
    EXPECT_EQ(audio.findSound("rain")->looping, 1);

    // A channel name that is none of the three lands on the effects channel, with a warning.
    EXPECT_EQ(audio.findSound("odd")->gChannel, &audio.effectsChannel);
    EXPECT_TRUE(log.saw("Warning - Sound odd has an unknown channel"));
    // Missing attributes keep the defaults.
    EXPECT_FLOAT_EQ(audio.findSound("odd")->def_rate, 1.0f);
    EXPECT_FLOAT_EQ(audio.findSound("odd")->def_depth, 1.0f);

    EXPECT_EQ(audio.group_all.name, "ALL");
    // MainTheme is missing from the ALL list although it is in group 1, and the themes list below
    // does hold it. Both lists keep the order of the definitions, which the rotation tests rely
    // on.
    EXPECT_EQ(audio.group_all.playList,
              (std::vector<std::string>{"Melody1", "Theme1", "Scary1", "Scary2", "Scary3", "Cave1"}));
    EXPECT_EQ(audio.group_themes.playList, (std::vector<std::string>{"MainTheme", "Theme1"}));
    EXPECT_EQ(audio.group_cave.playList, (std::vector<std::string>{"Cave1"}));
}

// Which output the game plays through is said once, when it opens.
TEST(AudioOutput, TheOpenedDeviceIsNamedOnceInTheLog) {
    VirtualClock clock(0);
    Log log;
    log.setQuiet(true);
    RecordingAudioDriver driver(clock);
    driver.setDeviceName("Speakers of the test");
    EXPECT_EQ(AudioMenager::OpenOutput(driver, log), 0);
    EXPECT_EQ(log.count("Info - Sound device: Speakers of the test"), 1u);
    // No device: no name, only the reason.
    RecordingAudioDriver none(clock);
    none.setDeviceCount(0);
    Log quiet;
    quiet.setQuiet(true);
    EXPECT_EQ(AudioMenager::OpenOutput(none, quiet), 1);
    EXPECT_EQ(quiet.count("Sound device:"), 0u);
}

TEST_F(AudioTest, MissingDefinitionFileLeavesAnEmptyManager) {
    auto dir = std::filesystem::temp_directory_path() / "qm_audio_missing_defs";
    // Clears what an earlier run may have left, so the definition file is sure to be missing.
    std::filesystem::remove_all(dir);
    AudioMenager empty(driver, clock, random, log, dir);
    empty.LoadSounds();
    EXPECT_TRUE(log.saw("Error - Can't Load sounds from xml " + (dir / "data/managed/sounds.xml").generic_string()));
    EXPECT_TRUE(empty.SoundList.empty());
    // From here on the calls must be harmless with no definitions at all: null for a sound, 0 for
    // isPlaying, and no crash from the music group, the stop or a frame.
    EXPECT_EQ(empty.PlaySnd("click3", 1.0f, 0), nullptr);
    empty.PlayMusicGroup(2, "");
    empty.StopAllSounds();
    empty.Update(frame, pauseState);
    EXPECT_EQ(empty.isPlaying("click3"), 0);

    // Malformed text is treated the same way.
    EXPECT_FALSE(empty.LoadSoundsFromText("<sounds><Sound name=", "broken.xml"));
    EXPECT_TRUE(log.saw("Error - Can't Load sounds from xml broken.xml"));
}

TEST_F(AudioTest, DefinitionFileIsReadFromTheGameDirectory) {
    auto dir = std::filesystem::temp_directory_path() / "qm_audio_defs";
    std::filesystem::create_directories(dir / "data/managed");
    std::ofstream(dir / "data/managed/sounds.xml") << kDefinitions;
    AudioMenager fromFile(driver, clock, random, log, dir);
    fromFile.LoadSounds();
    EXPECT_EQ(fromFile.SoundList.size(), 14u);
    // This manager looks for its files below its own directory, so the relative path registered by
    // the fixture does not match. The full path has to be added before the sound is played.
    driver.addFile((dir / "data/audio/fx/click3.ogg").generic_string(), 300);
    ASSERT_NE(fromFile.PlaySnd("click3", 1.0f, 0), nullptr);
    EXPECT_TRUE(fromFile.findSound("click3")->channel);
    std::filesystem::remove_all(dir);
}

// A folder named like the definition file and a pipe named like a sound file
// are refused at once with a reason, not read for ever or waited on.
TEST_F(AudioTest, FoldersAndPipesUnderDataFileNamesAreRefused) {
    auto dir = std::filesystem::temp_directory_path() / ("qm_audio_hostile_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "data/managed/sounds.xml");
    AudioMenager hostile(driver, clock, random, log, dir);
    hostile.LoadSounds();
    EXPECT_TRUE(log.saw("Error - Can't Load sounds from xml"));
    EXPECT_TRUE(log.saw("sounds.xml is a folder"));
    EXPECT_TRUE(hostile.SoundList.empty());

    std::filesystem::remove(dir / "data/managed/sounds.xml");
    std::ofstream(dir / "data/managed/sounds.xml")
        << R"(<sounds><Sound name="hiss" filename="fx/hiss.ogg" looping="0" channel="effects"/></sounds>)";
    std::filesystem::create_directories(dir / "data/audio/fx");
    ASSERT_EQ(::mkfifo((dir / "data/audio/fx/hiss.ogg").c_str(), 0600), 0);
    RecordingAudioDriver disk(clock);
    disk.setReadFilesOnDisk(true);
    ASSERT_EQ(AudioMenager::OpenOutput(disk, log), 0);
    AudioMenager fromDisk(disk, clock, random, log, dir);
    fromDisk.LoadSounds();
    MFSound* hiss = fromDisk.PlaySnd("hiss", 1.0f, 0);
    ASSERT_NE(hiss, nullptr);
    EXPECT_FALSE(hiss->channel);
    EXPECT_TRUE(log.saw("hiss.ogg is a pipe"));
    EXPECT_TRUE(log.saw("Can't load the sound file: data/audio/fx/hiss.ogg"));
    std::filesystem::remove_all(dir);
}

TEST_F(AudioTest, MissingFilesAndUndefinedNamesAreSilentNotFatal) {
    // A name nobody defined is said once by name, however often it is asked for.
    EXPECT_EQ(audio.PlaySnd("nothing", 1.0f, 0), nullptr);
    EXPECT_EQ(audio.PlaySnd("nothing", 1.0f, 1), nullptr);
    EXPECT_EQ(log.count("Warning - Sound nothing is not defined"), 1u);
    audio.StopSnd("nothing", 0.01f);
    audio.setVol("nothing", 0.5f, 0.01f);
    audio.setPan("nothing", 1.0f);
    EXPECT_EQ(audio.isPlaying("nothing"), 0);

    MFSound* lost = audio.PlaySnd("lost", 1.0f, 0);
    ASSERT_NE(lost, nullptr);
    EXPECT_FALSE(lost->channel);
    EXPECT_TRUE(log.saw("#######  Warning ! - Can't load the sound file: data/audio/fx/lost.ogg"));

    // A file name that climbs out of the audio folder is never handed to the driver.
    MFSound* evil = audio.PlaySnd("evil", 1.0f, 0);
    ASSERT_NE(evil, nullptr);
    EXPECT_FALSE(evil->channel);
    EXPECT_EQ(driver.count("load", ""), 0u);
    EXPECT_EQ(driver.count("load-failed", ""), 1u);  // only "lost" reached the driver
    run(200);
}

TEST_F(AudioTest, LoopStartsSilentThenRisesByTicksToItsVolume) {
    audio.environmentChannel.vol = 0.5f;
    ASSERT_NE(audio.PlaySnd("rain", 1.0f, 0), nullptr);
    audio.setVol("rain", 0.6f, 0.01f);
    const auto* ch = last("amb/rain.ogg");
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->state, State::Playing);
    EXPECT_FLOAT_EQ(ch->volume, 0.0f);

    run(48);  // still inside the 50 ms start delay
    EXPECT_FLOAT_EQ(ch->volume, 0.0f);
    run(16);
    EXPECT_NEAR(ch->volume, 0.05f * 0.5f, 1e-6);
    run(16 * 20);
    // 0.6 target volume x 0.5 channel x 1.0 master, held there without wobbling.
    EXPECT_NEAR(ch->volume, 0.6f * 0.5f, 1e-6);
    audio.volume = 0.5f;
    run(16);
    EXPECT_NEAR(ch->volume, 0.6f * 0.5f * 0.5f, 1e-6);
}

// A short effect is heard as recorded: a click of a tenth of a second would
// be over before a ramp from silence had reached its level.
TEST_F(AudioTest, OneShotEffectStartsAtItsVolume) {
    audio.effectsChannel.vol = 0.5f;
    ASSERT_NE(audio.PlaySnd("pick_1", 1.0f, 1), nullptr);
    const auto* ch = last("fx/pick_1.ogg");
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->state, State::Playing);
    EXPECT_NEAR(ch->volume, 0.6f * 0.5f, 1e-6) << "not at its level when it starts";
    run(16);
    EXPECT_NEAR(ch->volume, 0.6f * 0.5f, 1e-6) << "silenced after its start";
    run(16 * 4);
    EXPECT_NEAR(ch->volume, 0.6f * 0.5f, 1e-6);
    // The level is set before the channel starts, so no sample plays louder or quieter.
    const auto& calls = driver.calls();
    auto resume = std::find_if(calls.begin(), calls.end(),
                               [&](const auto& c) { return c.op == "resume" && c.channel == ch->id; });
    ASSERT_NE(resume, calls.end());
    auto volumeBefore = std::find_if(std::make_reverse_iterator(resume), calls.rend(),
                                     [&](const auto& c) { return c.op == "volume" && c.channel == ch->id; });
    ASSERT_NE(volumeBefore, calls.rend());
    EXPECT_NEAR(volumeBefore->value, 0.6f * 0.5f, 1e-6);
}

TEST_F(AudioTest, OneShotRestartRules) {
    audio.PlaySnd("pick_1", 1.0f, 0);
    run(200);
    ASSERT_EQ(driver.count("cue", "data/audio/fx/pick_1.ogg"), 1u);

    // Playing, no restart: the same channel keeps going, targets back to the definition.
    audio.setVol("pick_1", 0.2f, 0.01f);
    audio.PlaySnd("pick_1", 1.0f, 0);
    EXPECT_EQ(driver.count("cue", "data/audio/fx/pick_1.ogg"), 1u);
    EXPECT_FLOAT_EQ(audio.findSound("pick_1")->newVol, 0.6f);

    // Restart: a new channel from silence; the old one-shot plays out.
    const auto* first = last("fx/pick_1.ogg");
    audio.PlaySnd("pick_1", 1.0f, 1);
    EXPECT_EQ(driver.count("cue", "data/audio/fx/pick_1.ogg"), 2u);
    const auto* second = last("fx/pick_1.ogg");
    EXPECT_NE(first, second);
    EXPECT_FLOAT_EQ(second->volume, 0.6f);
    EXPECT_EQ(first->state, State::Playing);

    // Once finished, a plain PlaySnd starts it again.
    run(1000);
    EXPECT_EQ(audio.isPlaying("pick_1"), 0);
    audio.PlaySnd("pick_1", 1.0f, 0);
    EXPECT_EQ(driver.count("cue", "data/audio/fx/pick_1.ogg"), 3u);
    EXPECT_EQ(audio.isPlaying("pick_1"), 1);
}

// A long headless run cues sounds by the hundred thousand: the recording
// keeps every count whole and every channel still playing, and lets the
// oldest ended channels go, so its memory stays flat.
TEST_F(AudioTest, ALongRunKeepsCountsAndPlayingChannelsButLetsOldEndedOnesGo) {
    audio.PlaySnd("rain", 1.0f, 0);  // a loop that plays throughout
    run(100);
    const int rain = last("amb/rain.ogg")->id;
    constexpr std::size_t kClicks = 3000;
    for (std::size_t i = 0; i < kClicks; ++i) {
        audio.PlaySnd("click3", 1.0f, 1);
        run(400, 100);
    }
    EXPECT_EQ(driver.count("cue", "data/audio/fx/click3.ogg"), kClicks);
    EXPECT_EQ(driver.channel(rain + 1), nullptr) << "the first click ended long ago";
    ASSERT_NE(driver.channel(rain), nullptr);
    EXPECT_EQ(driver.channel(rain)->state, State::Playing);
    ASSERT_NE(last("fx/click3.ogg"), nullptr);
    EXPECT_EQ(last("fx/click3.ogg")->state, State::Finished) << "the latest ended channels are kept";
    EXPECT_EQ(driver.calls().back().time, clock.millis());
}

// A sound's record holds one channel, so after a restart the old one can no longer be reached
// through it. A one-shot ends by itself, but a loop left behind would go on under the new one,
// which is why loops are treated differently from the previous test.
TEST_F(AudioTest, RestartingALoopStopsTheOldLoop) {
    audio.PlaySnd("rain", 1.0f, 0);
    run(100);
    const auto* first = last("amb/rain.ogg");
    audio.PlaySnd("rain", 1.0f, 1);
    run(100);
    EXPECT_EQ(first->state, State::Stopped);
    EXPECT_EQ(last("amb/rain.ogg")->state, State::Playing);
}

TEST_F(AudioTest, QuietChannelStopsNonMusicAndRaisingItDoesNotRestart) {
    audio.PlaySnd("rain", 1.0f, 0);
    audio.PlaySnd("click3", 1.0f, 0);
    audio.PlayMusic("Melody1");
    run(100);
    const auto* rain = last("amb/rain.ogg");
    const auto* music = last("music/m1.ogg");
    ASSERT_EQ(rain->state, State::Playing);

    audio.environmentChannel.vol = 0.05f;
    audio.musicChannel.vol = 0.05f;
    run(16);
    EXPECT_EQ(rain->state, State::Stopped);
    EXPECT_EQ(music->state, State::Playing);  // music is only silenced
    EXPECT_FLOAT_EQ(music->volume, 0.0f);

    audio.environmentChannel.vol = 1.0f;
    run(500);
    EXPECT_EQ(rain->state, State::Stopped);
    EXPECT_EQ(driver.count("cue", "data/audio/amb/rain.ogg"), 1u);

    // A sound asked for on a channel at 0.1 or below is not started.
    audio.effectsChannel.vol = 0.08f;
    MFSound* s = audio.PlaySnd("pick_1", 1.0f, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(driver.count("cue", "data/audio/fx/pick_1.ogg"), 0u);
}

TEST_F(AudioTest, FadeOutStopsAtZeroAndStopAllSparesMusic) {
    audio.PlaySnd("rain", 1.0f, 0);
    audio.PlayMusic("Melody1");
    // After the 50 ms delay a level rises 0.05 per tick and reaches 1 in 20 ticks. These 38 frames
    // bring both sounds to full level, so the fade below starts from 1.
    run(600);
    audio.StopAllSounds();
    EXPECT_TRUE(log.saw("YES"));
    EXPECT_EQ(audio.findSound("rain")->stoping, 1);
    EXPECT_EQ(audio.findSound("Melody1")->stoping, 0);
    // Default step 0.01 per tick: about 100 ticks.
    run(16 * 90);
    EXPECT_EQ(last("amb/rain.ogg")->state, State::Playing);
    run(16 * 15);
    EXPECT_EQ(last("amb/rain.ogg")->state, State::Stopped);
    EXPECT_EQ(last("music/m1.ogg")->state, State::Playing);

    // A zero step ends the fade at once instead of never.
    audio.PlaySnd("rain", 1.0f, 1);
    run(100);
    audio.StopSnd("rain", 0.0f);
    run(32);
    EXPECT_EQ(last("amb/rain.ogg")->state, State::Stopped);
}

TEST_F(AudioTest, GroupsRotateAndAvoidTheNamedPiece) {
    // Three pieces: second, third, first, second.
    std::vector<std::string> got;
    // The position moves before a piece is taken, so a fresh group gives its second piece first
    // and wraps after the third. With one piece the move wraps onto itself, as the cave group
    // shows.
    for (int i = 0; i < 4; ++i) got.push_back(audio.NextFromMusicGroup(SCARY_MUSIC));
    EXPECT_EQ(got, (std::vector<std::string>{"Scary2", "Scary3", "Scary1", "Scary2"}));
    // One piece: always that piece; unknown groups give nothing.
    EXPECT_EQ(audio.NextFromMusicGroup(CAVE_MUSIC), "Cave1");
    EXPECT_EQ(audio.NextFromMusicGroup(CAVE_MUSIC), "Cave1");
    EXPECT_EQ(audio.NextFromMusicGroup(7), "");

    // Avoid: the piece that would come next is skipped...
    audio.PlayMusicGroup(SCARY_MUSIC, "Scary3");
    EXPECT_EQ(audio.nextToPlay, "Scary1");
    // ...unless the group has nothing else.
    audio.PlayMusicGroup(CAVE_MUSIC, "Cave1");
    EXPECT_EQ(audio.nextToPlay, "Cave1");
}

TEST_F(AudioTest, RotationVisitsMelodyThemeScaryAndOnlyCaveInTheCave) {
    std::vector<std::string> started;
    for (int i = 0; i < 4; ++i) {
        audio.PlayNextMusic(false);
        started.push_back(audio.LastPlayed);
    }
    EXPECT_EQ(started, (std::vector<std::string>{"Melody1", "Theme1", "Scary2", "Melody1"}));
    audio.PlayNextMusic(true);
    EXPECT_EQ(audio.LastPlayed, "Cave1");
    audio.PlayNextMusic(true);
    EXPECT_EQ(audio.LastPlayed, "Cave1");
    EXPECT_EQ(audio.NextGroupIdx, 1);  // the cave leaves the normal rotation where it was
}

TEST_F(AudioTest, RotationStartsTheNextPieceAfterLengthPlusRandomPause) {
    audio.PlayMusic("Melody1");
    // The due time is set when a piece starts: its 30000 ms length plus a random pause of 10000 to
    // 25000 ms, so between 40000 and 55000 ms from now.
    std::int64_t due = audio.nextMusicTime - clock.millis();
    EXPECT_GE(due, 30000 + 10000);
    EXPECT_LE(due, 30000 + 25000);
    EXPECT_TRUE(log.saw("Info - PlayMusic - Melody1"));
    EXPECT_TRUE(log.saw("Info - Next Music - Melody1"));
    EXPECT_EQ(audio.isPlayingMusic, 1);

    // Rounded up to frames of 50 ms this still ends more than 50 ms before the due time, while the
    // 200 ms that follow pass it. The piece itself was over long before, so the silence in between
    // is checked too.
    run(static_cast<int>(due) - 100, 50);
    EXPECT_EQ(audio.LastPlayed, "Melody1");
    EXPECT_EQ(last("music/m1.ogg")->state, State::Finished);
    run(200, 50);
    // The melody group has one piece: it starts again, and the theme group is next.
    EXPECT_EQ(driver.count("cue", "data/audio/music/m1.ogg"), 2u);
    EXPECT_EQ(last("music/m1.ogg")->state, State::Playing);
    EXPECT_EQ(audio.NextGroupIdx, 1);
    // Jumps straight past the due time: the change of piece depends on the clock, not on the
    // number of frames run, so one Update is enough.
    clock.set(audio.nextMusicTime + 1);
    audio.Update(frame, pauseState);
    EXPECT_EQ(audio.LastPlayed, "Theme1");

    // In the menu the rotation waits in steps of 5 s.
    audio.meniMusic = 1;
    clock.set(audio.nextMusicTime + 1);
    audio.Update(frame, pauseState);
    EXPECT_EQ(audio.nextMusicTime, clock.millis() + 5000);
    EXPECT_EQ(audio.LastPlayed, "Theme1");
}

TEST_F(AudioTest, FadeInMusicWaitsForTheOldPieceToFadeOut) {
    audio.PlayMusic("Melody1");
    run(500);
    audio.FadeInMusic("MainTheme", 0.005f);
    EXPECT_EQ(audio.nextToPlay, "MainTheme");
    run(16 * 150);  // 0.005 per tick from 1.0: about 200 ticks
    EXPECT_EQ(driver.count("cue", "data/audio/music/main.ogg"), 0u);
    run(16 * 60);
    EXPECT_EQ(last("music/m1.ogg")->state, State::Stopped);
    EXPECT_EQ(audio.LastPlayed, "MainTheme");
    EXPECT_EQ(last("music/main.ogg")->state, State::Playing);
    EXPECT_EQ(audio.nextToPlay, "");

    // With nothing playing the piece starts on the next frame.
    AudioMenager fresh(driver, clock, random, log);
    fresh.LoadSoundsFromText(kDefinitions, "test");
    fresh.FadeInMusic("Cave1", 0.005f);
    fresh.Update(frame, pauseState);
    EXPECT_EQ(fresh.LastPlayed, "Cave1");
}

TEST_F(AudioTest, PausedMusicKeepsItsTimeLeft) {
    audio.PlayMusic("Melody1");
    run(1000);
    std::int64_t due = audio.nextMusicTime;
    audio.PouseMusic();
    EXPECT_EQ(last("music/m1.ogg")->state, State::Paused);
    run(60000, 100);  // far past the due time, but paused
    EXPECT_EQ(audio.LastPlayed, "Melody1");
    audio.ResumMusic();
    EXPECT_EQ(last("music/m1.ogg")->state, State::Playing);
    EXPECT_NEAR(static_cast<double>(audio.nextMusicTime - due), 60000.0, 200.0);
    EXPECT_EQ(audio.curPoused, "");
    EXPECT_EQ(audio.pouseStarted, 0);
    // It comes back with a fade, not a step.
    EXPECT_FLOAT_EQ(last("music/m1.ogg")->volume, 0.0f);
    run(100);
    EXPECT_GT(last("music/m1.ogg")->volume, 0.0f);
    EXPECT_LT(last("music/m1.ogg")->volume, 1.0f);
    run(400);
    EXPECT_NEAR(last("music/m1.ogg")->volume, 1.0f, 1e-6);

    // A pause the manager saw no frame of (the window away) counts as well.
    due = audio.nextMusicTime;
    audio.PouseMusic();
    clock.advance(30000);
    audio.ResumMusic();
    EXPECT_NEAR(static_cast<double>(audio.nextMusicTime - due), 30000.0, 50.0);

    // Pausing when nothing was ever played leaves the rotation running.
    AudioMenager fresh(driver, clock, random, log);
    fresh.LoadSoundsFromText(kDefinitions, "test");
    fresh.PouseMusic();
    EXPECT_EQ(fresh.pouseStarted, 0);
}

// Every frame refreshes the levels of every sound that holds a channel; a
// channel is told only what changed, yet every change reaches it.
TEST_F(AudioTest, TheFrameRefreshTellsAChannelOnlyWhatChanged) {
    audio.PlaySnd("rain", 1.0f, 0);
    run(5000);  // past its start delay and its fade-in
    const auto* rain = last("amb/rain.ogg");
    ASSERT_NE(rain, nullptr);
    EXPECT_NEAR(rain->volume, 1.0f, 1e-6);
    const std::string path = "data/audio/amb/rain.ogg";
    const std::size_t volumes = driver.count("volume", path), pans = driver.count("pan", path),
                      rates = driver.count("rate", path);
    run(1000);
    EXPECT_EQ(driver.count("volume", path), volumes);
    EXPECT_EQ(driver.count("pan", path), pans);
    EXPECT_EQ(driver.count("rate", path), rates);

    audio.environmentChannel.vol = 0.25f;
    audio.setRate("rain", 1.5f);
    run(16);
    EXPECT_NEAR(rain->volume, 0.25f, 1e-6);
    EXPECT_NEAR(rain->rate, 1.5f, 1e-6);
    EXPECT_EQ(driver.count("volume", path), volumes + 1);

    // A sound started anew plays on a new channel, which is given its levels
    // before it starts although they are the ones the old channel had.
    audio.DropSnd("rain");
    audio.PlaySnd("rain", 1.0f, 0);
    const auto* again = last("amb/rain.ogg");
    ASSERT_NE(again, rain);
    EXPECT_NEAR(again->rate, 1.5f, 1e-6);
    EXPECT_EQ(again->state, State::Playing);
}

TEST_F(AudioTest, AreaSoundPansWithTheMouseUntilSwitchedOff) {
    audio.PlaySnd("drip", 1.0f, 0);
    frame.mouseX = 0.0f;
    run(100);
    EXPECT_NEAR(last("amb/drip.ogg")->pan, -0.1f, 1e-6);
    frame.mouseX = 1000.0f;
    run(16);
    EXPECT_NEAR(last("amb/drip.ogg")->pan, 0.1f, 1e-6);
    audio.setAreaSnd("drip", 1);  // 1 switches it off
    frame.mouseX = 0.0f;
    run(16);
    EXPECT_NEAR(last("amb/drip.ogg")->pan, 0.1f, 1e-6);
    audio.setAreaSnd("drip", -1);  // -1 switches it on
    run(16);
    EXPECT_NEAR(last("amb/drip.ogg")->pan, -0.1f, 1e-6);

    audio.setPan("rain", -0.7f);
    audio.PlaySnd("rain", 1.0f, 0);
    run(32);
    EXPECT_NEAR(last("amb/rain.ogg")->pan, -0.7f, 1e-6);
}

TEST_F(AudioTest, RateIsAppliedAndDepthIsKept) {
    audio.PlaySnd("click3", 1.0f, 0);
    audio.setRate("click3", 1.2f);
    EXPECT_FLOAT_EQ(last("fx/click3.ogg")->rate, 1.2f);
    run(32);
    EXPECT_FLOAT_EQ(last("fx/click3.ogg")->rate, 1.2f);
    audio.setRate("click3", 0.0f);  // would freeze the sound: ignored
    run(32);
    EXPECT_FLOAT_EQ(last("fx/click3.ogg")->rate, 1.2f);
    audio.reset("click3");
    run(32);
    EXPECT_FLOAT_EQ(last("fx/click3.ogg")->rate, 1.0f);
    audio.setDepth("click3", 0.3f);
    run(32);
    EXPECT_FLOAT_EQ(audio.findSound("click3")->depth, 0.3f);
}

TEST_F(AudioTest, BackgroundWindowMutesButSoundsRunAndPauseStateSettles) {
    audio.PlaySnd("rain", 1.0f, 0);
    run(500);
    EXPECT_NEAR(last("amb/rain.ogg")->volume, 1.0f, 1e-6);

    audio.volume = 0.0f;  // the frame loop's suspend step
    pauseState = 1;
    run(16);
    EXPECT_EQ(pauseState, 2);
    EXPECT_FLOAT_EQ(last("amb/rain.ogg")->volume, 0.0f);
    EXPECT_EQ(last("amb/rain.ogg")->state, State::Playing);
    // A one-shot asked for in the background still runs, silently.
    audio.PlaySnd("click3", 1.0f, 0);
    run(100);
    EXPECT_EQ(last("fx/click3.ogg")->state, State::Playing);
    EXPECT_FLOAT_EQ(last("fx/click3.ogg")->volume, 0.0f);

    audio.volume = 1.0f;
    pauseState = 0;
    run(16);
    EXPECT_EQ(pauseState, 0);
    EXPECT_NEAR(last("amb/rain.ogg")->volume, 1.0f, 1e-6);
}

TEST_F(AudioTest, VoiceLinesKeepFiveSecondsApart) {
    EXPECT_TRUE(audio.PlayVoice("hello"));
    EXPECT_TRUE(log.saw("Voice = hello"));
    const auto* hello = driver.lastChannel("data/audio/voice/hello.ogg");
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(hello->state, State::Playing);
    EXPECT_NEAR(hello->volume, 0.8f, 1e-6);

    clock.advance(3000);
    EXPECT_FALSE(audio.PlayVoice("again"));  // dropped, not queued
    clock.advance(5000);
    audio.Update(frame, pauseState);
    EXPECT_EQ(driver.count("cue", "data/audio/voice/again.ogg"), 0u);

    audio.effectsChannel.vol = 0.5f;
    Voice note("again");
    EXPECT_TRUE(note.PlaySnd(audio));
    EXPECT_NEAR(driver.lastChannel("data/audio/voice/again.ogg")->volume, 0.8f * 0.5f, 1e-6);
    // Loaded once: a second play needs the notes' reset.
    clock.advance(6000);
    note.PlaySnd(audio);
    EXPECT_EQ(driver.count("cue", "data/audio/voice/again.ogg"), 1u);
    note.Reset();
    clock.advance(6000);
    EXPECT_TRUE(note.PlaySnd(audio));
    EXPECT_EQ(driver.count("cue", "data/audio/voice/again.ogg"), 2u);
}

TEST_F(AudioTest, MissingOrUnsafeVoiceFilesAreReported) {
    Voice missing("nobody");
    // "nobody" is a proper name without a file, while the climbing name below must be refused
    // before it becomes a path. Both log the same message, so the driver's record is what tells
    // them apart.
    EXPECT_FALSE(missing.PlaySnd(audio));
    EXPECT_TRUE(log.saw("Error - No Sound nobody file: nobody"));
    Voice climbing("../../etc/hello");
    EXPECT_FALSE(climbing.PlaySnd(audio));
    EXPECT_TRUE(log.saw("Error - No Sound ../../etc/hello file: ../../etc/hello"));
    EXPECT_EQ(driver.count("load-failed", "data/audio/voice/../../etc/hello.ogg"), 0u);
    // A failed line does not hold back the next one.
    EXPECT_TRUE(audio.PlayVoice("hello"));
}

TEST(AudioNoDevice, NothingIsLoadedOrPlayedButFramesGoOn) {
    for (bool failOpen : {false, true}) {
        VirtualClock clock(1000);
        Random random(1);
        Log log;
        log.setQuiet(true);
        RecordingAudioDriver driver(clock);
        driver.addFile("data/audio/fx/click3.ogg", 300);
        driver.addFile("data/audio/voice/hello.ogg", 300);
        if (failOpen) driver.setOpenFails(true);
        else driver.setDeviceCount(0);
        AudioMenager audio(driver, clock, random, log);
        audio.setNoSoundDevice(AudioMenager::OpenOutput(driver, log) != 0);
        EXPECT_TRUE(audio.noSoundDevice());
        audio.LoadSoundsFromText(kDefinitions, "test");

        EXPECT_EQ(audio.PlaySnd("click3", 1.0f, 0), nullptr);
        audio.PlayMusic("Melody1");
        EXPECT_FALSE(log.saw("Info - PlayMusic"));
        EXPECT_FALSE(audio.PlayVoice("hello"));
        int pauseState = 1;
        for (int i = 0; i < 10; ++i) {
            clock.advance(20);
            audio.Update(AudioFrame{}, pauseState);
        }
        EXPECT_EQ(pauseState, 2);
        EXPECT_EQ(driver.count("load"), 0u);
        EXPECT_EQ(driver.count("cue"), 0u);
    }
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// The demo game's definitions: every name the game's rules play is defined,
// every file is one the sound recipes render, and each music group has a piece.
TEST(DemoSounds, DefinitionsMatchTheRecipes) {
    const std::filesystem::path root = QM_SOURCE_DIR;
    VirtualClock clock(0);
    Random random(1);
    Log log;
    log.setQuiet(true);
    RecordingAudioDriver driver(clock);
    AudioMenager audio(driver, clock, random, log, root / "demo/game");
    audio.LoadSounds();
    ASSERT_FALSE(audio.SoundList.empty()) << "demo sounds.xml did not load";

    for (const char* name :
         {"click3",    "WinOpen",   "WinClose",    "sucess",      "pick_1",     "pick_2",  "pick_3",
          "IO_item_1", "IO_item_2", "IO_item_fly", "IO_item_inv", "hint_ready", "envTest", "rainThunder01",
          "MainTheme", "FS_steps1", "FS_steps2",   "FS_wood",     "FS_wway",    "FS_soft", "FS_stone"})
        EXPECT_NE(audio.findSound(name), nullptr) << name;
    for (int group = MELODY_MUSIC; group <= CAVE_MUSIC; ++group)
        EXPECT_NE(audio.NextFromMusicGroup(group), "") << "group " << group;

    // The files the recipes render: effects.txt targets and the scores' "file" lines.
    std::set<std::string> rendered;
    std::ifstream effects(root / "demo/sounds/effects.txt");
    for (std::string line; std::getline(effects, line);)
        if (!line.empty() && line[0] != '#' && line.find('=') != std::string::npos)
            rendered.insert(std::string(trim(line.substr(0, line.find('=')))));
    for (const auto& entry : std::filesystem::directory_iterator(root / "demo/sounds/music")) {
        std::ifstream score(entry.path());
        for (std::string line; std::getline(score, line);)
            if (line.rfind("file ", 0) == 0) rendered.insert(std::string(trim(line.substr(5))));
    }
    for (const MFSound& s : audio.SoundList) {
        EXPECT_TRUE(rendered.count(s.filename)) << s.name << " plays " << s.filename << ", which no recipe renders";
        EXPECT_NE(audio.findChannel(s.channelName), nullptr) << s.name;
    }
    for (const MFMusic& m : audio.MusicList) {
        const MFSound* s = audio.findSound(m.name);
        ASSERT_NE(s, nullptr) << m.name;
        EXPECT_EQ(s->channelName, "music") << m.name;
        EXPECT_EQ(s->looping, 0) << m.name << " must end for the rotation to move on";
        EXPECT_GE(m.length, 30000) << m.name;
    }
    EXPECT_FALSE(log.saw("Warning"));
}

}  // namespace
}  // namespace qm
