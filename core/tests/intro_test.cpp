// The splash sequence and the video loop on a virtual clock: drawing is
// recorded, the window is the headless backend, sound goes to the recording
// driver and the video is a scripted clip.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <vector>

#include "core/intro.h"
#include "base/log.h"
#include "platform/audio/recording_driver.h"
#include "platform/clock.h"
#include "platform/image_codec.h"
#include "platform/input.h"
#include "platform/recording_graphics.h"
#include "platform/video.h"
#include "platform/video/video_clip.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// A clip of a given length on the clock: a new 4 x 2 picture every pass.
class ScriptedClip final : public VideoClip {
public:
    ScriptedClip(const Clock& clock, double seconds, float& volume)
          : volume_(volume), clock_(clock), length_(seconds) {}
    // Time starts at the first update, not at construction, so setting up does not use up the
    // clip. Each update while playing offers one new picture; a paused clip offers none.
    void update() override {
        if (!paused_ && !started_) {
            started_ = true;
            since_ = clock_.millis();
        }
        fresh_ = !paused_;
    }
    int width() const override { return 4; }
    int height() const override { return 2; }
    bool takeNewFrame() override {
        const bool f = fresh_;
        fresh_ = false;
        return f;
    }
    // The planes point into the clip's own arrays, so they are valid only while the clip lives.
    // Both chroma planes share one array.
    YuvPlanes frame() const override { return {4, 2, luma_, chroma_, chroma_, 4, 2, 2}; }
    // Time played up to the last pause plus the time since play resumed. Started at 1000, paused
    // at 3000 and resumed at 6200, the clip stands at 2000 + 1000 = 3000 ms, or 3.0 s, at clock
    // 7200.
    double timePosition() const override {
        const std::int64_t ms = base_ + (started_ && !paused_ ? clock_.millis() - since_ : 0);
        return static_cast<double>(ms) / 1000.0;
    }
    bool isDone() const override { return timePosition() >= length_; }
    void play() override {
        if (!paused_) return;
        paused_ = false;
        // base_ already holds the earlier play time, so counting starts afresh here and the pause
        // itself is left out.
        since_ = clock_.millis();
    }
    void pause() override {
        if (paused_) return;
        // Taken before paused_ is set, because timePosition leaves out the running part once the
        // clip is paused.
        base_ = static_cast<std::int64_t>(timePosition() * 1000.0);
        paused_ = true;
    }
    bool hasSound() const override { return false; }
    void setVolume(float v) override { volume_ = v; }

    bool paused() const { return paused_; }

private:
    float& volume_;  // outlives the clip
    const Clock& clock_;
    double length_;
    bool started_ = false, paused_ = false, fresh_ = false;
    std::int64_t since_ = 0, base_ = 0;
    std::uint8_t luma_[8] = {}, chroma_[4] = {};
};

// Gives each test its own working folder, a scripted input pump and recording back ends. makeIntro
// ties them together; every Intro made in a test shares the same state, clock and recorders.
struct IntroTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("qm_intro_" + std::to_string(::getpid()));
    fs::path oldCwd = fs::current_path();
    Log log;
    VirtualClock clock{1000};
    InputState input;
    RecordingGraphics graphics;
    // Held by pointer so that a test can put a fresh window in place between two runs.
    std::unique_ptr<HeadlessVideo> window;
    RecordingAudioDriver audio{clock};
    IntroState state;
    double clipSeconds = 20;
    // Not owned: the clip itself is handed to the Intro, so this is valid only while that clip
    // lives.
    ScriptedClip* clip = nullptr;
    float clipVolume = 1.0f;
    int clipsOpened = 0;
    // Actions run by the input pump once the clock reaches their time.
    std::multimap<std::int64_t, std::function<void()>> script;
    std::vector<std::int64_t> presents;  // clock at each presented frame

    void SetUp() override {
        log.setQuiet(true);
        fs::remove_all(dir);
        fs::create_directories(dir / "branding");
        fs::create_directories(dir / "data/gui");
        fs::create_directories(dir / "data/audio");
        fs::create_directories(dir / "data/video");
        // The tests use relative paths such as data/video/intro, so the working folder must be the
        // test's own. TearDown goes back before it deletes the folder.
        fs::current_path(dir);
        window = createHeadlessVideo(log);
        audio.open();
        audio.addFile("data/audio/intro.ogg", 60000);
    }
    void TearDown() override {
        fs::current_path(oldCwd);
        fs::remove_all(dir);
    }
    // Writes PNG bytes whatever the extension, so the .jpg pictures load only if the type is found
    // from the contents.
    static void writePicture(const fs::path& path) {
        const std::vector<std::uint8_t> rgba(8 * 5 * 4, 200);
        const auto png = encodePng(rgba.data(), 8, 5, 1);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    }
    void writeAllPictures() {
        writePicture("branding/splash1.png");
        writePicture("branding/splash2.jpg");
        writePicture("data/gui/logo.jpg");
    }
    // Turns a time since the clock's start of 1000 into a clock time: at(500) runs at 1500. A test
    // that starts a later run must add that run's own start.
    void at(std::int64_t ms, std::function<void()> action) { script.emplace(1000 + ms, std::move(action)); }
    void clickAt(std::int64_t ms, float x, float y) {
        // Move, press and release arrive in one pump, so a click has to count even though the
        // button is already up when the pump returns.
        at(ms, [this, x, y] {
            input.pushMouseMove(x, y);
            input.pushMouseButton(MouseButton::Left, true);
            input.pushMouseButton(MouseButton::Left, false);
        });
    }
    std::unique_ptr<Intro> makeIntro(bool noSound = false) {
        IntroServices sv{graphics,
                         *window,
                         input,
                         clock,
                         log,
                         audio,
                         [this] {
                             // Runs every action that has come due, in time order. The action is
                             // copied out and erased before it runs, so it may itself change the
                             // script.
                             while (!script.empty() && script.begin()->first <= clock.millis()) {
                                 auto action = script.begin()->second;
                                 script.erase(script.begin());
                                 action();
                             }
                         },
                         [this] { presents.push_back(clock.millis()); },
                         {},
                         [this](const std::string& path, AudioDriver*) -> std::unique_ptr<VideoClip> {
                             // Counted before the file check, so an attempt to open a missing
                             // video is counted too.
                             ++clipsOpened;
                             if (!fs::exists(path)) return nullptr;
                             auto c = std::make_unique<ScriptedClip>(clock, clipSeconds, clipVolume);
                             clip = c.get();
                             return c;
                         }};
        IntroOptions options;
        options.noSoundDevice = noSound;
        options.hertz = 30;
        return std::make_unique<Intro>(std::move(sv), options, state);
    }
    // Pictures drawn full screen, in order, each once.
    std::vector<std::string> picturesShown() const {
        std::vector<std::string> shown;
        // Only a repeat of the picture just before is dropped; one that came back after another
        // would be listed again.
        for (const DrawCall& c : graphics.callsOf(DrawCall::Kind::ImageRect))
            if (shown.empty() || shown.back() != c.image) shown.push_back(c.image);
        return shown;
    }
    std::vector<DrawCall> captionCalls() const {
        std::vector<DrawCall> out;
        for (const DrawCall& c : graphics.callsOf(DrawCall::Kind::Text))
            if (c.text == Intro::kCaption) out.push_back(c);
        return out;
    }
};

TEST_F(IntroTest, IntroSettingOneSkipsEverything) {
    // Pictures and video are all in place, so only the setting of 1 can explain that nothing is
    // shown, loaded or waited for.
    writeAllPictures();
    std::ofstream("data/video/intro_video_LQ.ogv") << "x";
    auto intro = makeIntro();
    EXPECT_EQ(intro->RunSplash(1), IntroResult::Finished);
    EXPECT_TRUE(presents.empty());
    EXPECT_EQ(clipsOpened, 0);
    EXPECT_EQ(audio.count("load"), 0u);
    EXPECT_EQ(clock.millis(), 1000);
}

TEST_F(IntroTest, ShowsTheSplashesThenTheLogoThenTheVideoWithMusicFadingUp) {
    writeAllPictures();
    std::ofstream("data/video/intro_video_LQ.ogv") << "x";
    clipSeconds = 3;
    auto intro = makeIntro();
    int runningDuringVideo = -1;
    // The video begins at about 1 + 2 * 5.5 + 4.8 = 16.8 s, so 17 s falls inside its 3 s.
    at(17000, [&] { runningDuringVideo = state.introRunning; });
    EXPECT_EQ(intro->RunSplash(0), IntroResult::Finished);
    EXPECT_EQ(picturesShown(), (std::vector<std::string>{"branding/splash1.png", "branding/splash2.jpg",
                                                         "data/gui/logo.jpg", "data/video/intro_video_LQ.ogv"}));
    EXPECT_EQ(runningDuringVideo, 1);
    EXPECT_EQ(state.introRunning, 0);
    // Two splashes of 1.25 + 3 + 1.25 s and the logo's 1.25 + 2.3 + 1.25 s
    // after the first second, at a pass every 25 ms.
    const auto& calls = graphics.callsOf(DrawCall::Kind::ImageRect);
    ASSERT_FALSE(presents.empty());
    EXPECT_NEAR(static_cast<double>(presents[1] - presents[0]), 25.0, 0.5);
    EXPECT_FALSE(calls.empty());
    EXPECT_TRUE(log.saw(">>> LQ Mode = 0"));
    // The music rises from silence by 0.002 a pass and is let go at the end.
    const auto* music = audio.lastChannel("data/audio/intro.ogg");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->state, RecordingAudioDriver::State::Stopped);
    std::vector<float> volumes;
    for (const auto& c : audio.calls())
        if (c.op == "volume" && c.path == "data/audio/intro.ogg") volumes.push_back(c.value);
    ASSERT_GT(volumes.size(), 400u);
    EXPECT_EQ(volumes[0], 0.0f);
    EXPECT_NEAR(volumes[1], 0.002f, 1e-6);
    // 400 steps of 0.002 give 0.8, which at 25 ms a pass takes 10 s.
    EXPECT_NEAR(volumes[400], 0.8f, 0.01f);
    const std::int64_t took = clock.millis() - 1000;
    // The opening second, both splashes, the logo, the 3 s clip and about 1.7 s of closing fade:
    // 21.5 s in all, give or take 0.6 s.
    EXPECT_NEAR(static_cast<double>(took), 1000 + 2 * 5500 + 4800 + 3000 + 1700, 600);
}

TEST_F(IntroTest, ClicksSkipAheadAtTheFasterStep) {
    writeAllPictures();
    auto intro = makeIntro();
    std::map<std::int64_t, std::pair<int, float>> seen;  // step and overlay at a time
    // Samples the step and overlay from inside the pump, as RunSplash does not return until the
    // sequence ends. intro is captured by reference and outlives the run.
    auto look = [&](std::int64_t t) {
        at(t, [&seen, &intro, t] { seen[t] = {intro->step(), intro->overlayAlpha()}; });
    };
    // The first picture fades in from 1 s; a click at 1.5 s jumps to its
    // fade-out at the faster step.
    for (std::int64_t t : {1490, 1510, 1535, 3990, 4010, 4990, 5010}) look(t);
    clickAt(1500, 600, 300);
    // While the second picture shows, a click goes on to its fade-out; once
    // the logo is up, one goes on to the logo's fade-out.
    clickAt(4000, 600, 300);
    clickAt(5000, 600, 300);
    EXPECT_EQ(intro->RunSplash(0), IntroResult::Finished);
    EXPECT_EQ(seen[1490].first, 1);
    EXPECT_EQ(seen[1510].first, 3);
    // 1510 and 1535 are one 25 ms pass apart, so the difference is a single step. At 0.1 a pass a
    // whole fade takes 10 passes, against 50 for the normal 1.25 s.
    EXPECT_NEAR(seen[1535].second - seen[1510].second, 0.1f, 1e-4);  // the faster step
    EXPECT_EQ(seen[3990].first, 2);                                  // splash2 showing
    EXPECT_EQ(seen[4010].first, 3);
    EXPECT_EQ(seen[4990].first, 6);  // the logo showing
    EXPECT_EQ(seen[5010].first, 7);
    EXPECT_EQ(picturesShown(),
              (std::vector<std::string>{"branding/splash1.png", "branding/splash2.jpg", "data/gui/logo.jpg"}));
    EXPECT_EQ(clipsOpened, 1);
    // Unskipped, the splashes and logo alone would end at about 16.8 s.
    EXPECT_LT(clock.millis() - 1000, 5500);
}

TEST_F(IntroTest, MissingPicturesMusicAndVideoGoStraightOn) {
    audio.removeFile("data/audio/intro.ogg");
    auto intro = makeIntro();
    EXPECT_EQ(intro->RunSplash(0), IntroResult::Finished);
    EXPECT_TRUE(picturesShown().empty());
    EXPECT_TRUE(log.saw("Intro - no intro music"));
    // The video is still asked for; the opener returns null and the sequence ends normally.
    EXPECT_EQ(clipsOpened, 1);
    EXPECT_LE(clock.millis() - 1000, 1100);  // the first second, then nothing to show
    EXPECT_EQ(state.introRunning, 0);
}

TEST_F(IntroTest, OnlyEscapeOrAClickInTheBottomBandSkipsTheVideo) {
    struct Case {
        const char* name;
        std::function<void(IntroTest&)> act;
        bool skips;
    };
    // On a screen 750 high the band's upper edge lies between y 654, which does not skip, and y
    // 660, which does.
    const std::vector<Case> cases = {
        {"click high", [](IntroTest& t) { t.clickAt(2000, 600, 300); }, false},
        {"click just above the band", [](IntroTest& t) { t.clickAt(2000, 600, 750 - 96); }, false},
        {"click in the band", [](IntroTest& t) { t.clickAt(2000, 600, 750 - 90); }, true},
        {"Escape",
         [](IntroTest& t) {
             t.at(2000, [&t] { t.input.pushKey(Key::Escape, true); });
             t.at(2100, [&t] { t.input.pushKey(Key::Escape, false); });
         },
         true},
    };
    std::ofstream("data/video/intro.ogv") << "x";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        graphics.calls.clear();
        log.line(c.name);  // the same skip line twice in a row would be written once
        // Forgets earlier runs, so the later search for "skipped" speaks for this case alone.
        log.clearRecent();
        clipSeconds = 6;
        const std::int64_t start = clock.millis();
        script.clear();
        c.act(*this);
        // The script's times count from this run's start.
        std::multimap<std::int64_t, std::function<void()>> shifted;
        // at() has already added 1000, which is taken off again. If a run starts at 8700, a click
        // at 2000 moves from 3000 to 3000 - 1000 + 8700 = 10700.
        for (auto& [t, a] : script) shifted.emplace(t - 1000 + start, a);
        script = std::move(shifted);
        auto intro = makeIntro();
        EXPECT_EQ(intro->PlayVideo("data/video/intro"), IntroResult::Finished);
        const double took = static_cast<double>(clock.millis() - start) / 1000.0;
        EXPECT_EQ(log.saw("skipped"), c.skips);
        // Skipped at 2 s or played to 6 s, then about 1.7 s of fading.
        EXPECT_NEAR(took, c.skips ? 3.7 : 7.7, 0.3);
        EXPECT_TRUE(window->pointerVisible());
    }
}

TEST_F(IntroTest, TheCaptionFadesInAsTheVideoFadesOut) {
    std::ofstream("data/video/intro_video_LQ.ogv") << "x";
    clipSeconds = 2;
    auto intro = makeIntro();
    EXPECT_EQ(intro->PlayVideo("data/video/intro_video_LQ"), IntroResult::Finished);
    const auto captions = captionCalls();
    const auto pictures = graphics.callsOf(DrawCall::Kind::ImageRect);
    ASSERT_GT(captions.size(), 40u);
    // One caption and (after the first frame) one picture a pass: the two alphas add up to 1.
    const std::size_t offset = captions.size() - pictures.size();
    // Pairs are matched from the end, since captions begin before the first picture: the last
    // caption goes with the last picture.
    for (std::size_t i = 0; i < pictures.size(); ++i)
        EXPECT_NEAR(pictures[i].alpha + captions[i + offset].alpha, 1.0f, 1e-5);
    EXPECT_EQ(captions.front().alpha, 0.0f);
    EXPECT_GT(captions.back().alpha, 0.95f);
    for (std::size_t i = 1; i < captions.size(); ++i) EXPECT_GE(captions[i].alpha, captions[i - 1].alpha);
    // The clip's own sound fades with the picture.
    EXPECT_LT(clipVolume, 0.05f);
    // Another video has no caption.
    graphics.calls.clear();
    std::ofstream("data/video/other.ogv") << "x";
    EXPECT_EQ(makeIntro()->PlayVideo("data/video/other"), IntroResult::Finished);
    EXPECT_TRUE(captionCalls().empty());
}

TEST_F(IntroTest, ALongVideoIsCutAtOneHundredAndTenSeconds) {
    std::ofstream("data/video/intro_video_LQ.ogv") << "x";
    clipSeconds = 300;
    const std::int64_t start = clock.millis();
    EXPECT_EQ(makeIntro()->PlayVideo("data/video/intro_video_LQ"), IntroResult::Finished);
    // The cut at 110 s is followed by the same fade of about 1.7 s and is not logged as a skip.
    EXPECT_NEAR(static_cast<double>(clock.millis() - start) / 1000.0, 110.0 + 1.7, 0.3);
    EXPECT_FALSE(log.saw("skipped"));
}

TEST_F(IntroTest, SwitchingAwayPausesAndResumesTwoHundredMillisecondsAfterReturning) {
    std::ofstream("data/video/intro_video_LQ.ogv") << "x";
    clipSeconds = 10;
    auto intro = makeIntro();
    std::vector<std::pair<bool, int>> seen;  // clip paused, pauseState
    at(2000, [&] { window->setSuspended(true); });
    // clip is read when the action runs, because it is null until PlayVideo has opened the video.
    at(2100, [&] { seen.emplace_back(clip->paused(), state.pauseState); });
    at(5000, [&] { window->setSuspended(false); });
    // 150 ms after the return the clip is still held; at 5300 the 200 ms wait is over and it
    // plays. Its clock stands still meanwhile, so about 3.2 s are added to the run.
    at(5150, [&] { seen.emplace_back(clip->paused(), state.pauseState); });
    at(5300, [&] { seen.emplace_back(clip->paused(), state.pauseState); });
    const std::int64_t start = clock.millis();
    EXPECT_EQ(intro->PlayVideo("data/video/intro_video_LQ"), IntroResult::Finished);
    EXPECT_EQ(seen, (std::vector<std::pair<bool, int>>{{true, 1}, {true, 1}, {false, 0}}));
    // Ten seconds of film, about three of them away, and the fade.
    EXPECT_NEAR(static_cast<double>(clock.millis() - start) / 1000.0, 10 + 3.2 + 1.7, 0.3);
}

TEST_F(IntroTest, ATerminateRequestEndsEitherLoop) {
    writeAllPictures();
    std::ofstream("data/video/intro_video_LQ.ogv") << "x";
    {
        // The Intro refers to *window, so its block must end before the window is replaced below.
        auto intro = makeIntro();
        at(3000, [&] { window->requestTerminate(); });
        EXPECT_EQ(intro->RunSplash(0), IntroResult::Terminated);
        EXPECT_EQ(clipsOpened, 0);
        EXPECT_EQ(state.introRunning, 0);
        EXPECT_EQ(audio.lastChannel("data/audio/intro.ogg")->state, RecordingAudioDriver::State::Stopped);
    }
    window = createHeadlessVideo(log);
    script.clear();
    const std::int64_t start = clock.millis();
    // at() adds 1000, so this lands 1500 ms after start.
    at(start - 1000 + 1500, [&] { window->requestTerminate(); });
    EXPECT_EQ(makeIntro()->PlayVideo("data/video/intro_video_LQ"), IntroResult::Terminated);
    // A skip would add about 1.7 s of fade; a terminate request leaves within 100 ms.
    EXPECT_LT(clock.millis() - start, 1600);
}

}  // namespace
}  // namespace qm
