// The Theora clip player on the demo game's intro film, on a virtual clock
// with the recording audio driver standing in for the sound card.
#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>
#include <string>
#include <vector>

#include "base/log.h"
#include "platform/audio/openal_driver.h"
#include "platform/audio/recording_driver.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/video/video_clip.h"

namespace qm {
namespace {

constexpr double kFps = 15.0;
constexpr std::int64_t kFrameMs = 67;  // one picture of the demo film, rounded up

const std::string& demoClip() {
    static const std::string bytes = [] {
        auto b = files::readFile(QM_DEMO_CLIP);
        return b ? *b : std::string();
    }();
    return bytes;
}

// One Ogg page as it lies in the file, with its place.
struct PageSpan {
    std::size_t offset = 0, headerLen = 0, bodyLen = 0;
    int serial = 0;
    bool bos = false;
};

std::vector<PageSpan> pagesOf(const std::string& bytes) {
    std::vector<PageSpan> pages;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
    std::memcpy(buffer, bytes.data(), bytes.size());  // NOLINT(bugprone-not-null-terminated-result): bytes, not text
    ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
    ogg_page page;
    std::size_t at = 0;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        pages.push_back({at, static_cast<std::size_t>(page.header_len), static_cast<std::size_t>(page.body_len),
                         ogg_page_serialno(&page), ogg_page_bos(&page) != 0});
        at += static_cast<std::size_t>(page.header_len + page.body_len);
    }
    ogg_sync_clear(&sync);
    return pages;
}

// Stamps the page's checksum again after its bytes were changed, so the
// change reaches the decoders instead of being caught by the page check.
void restampChecksum(std::string& bytes, const PageSpan& p) {
    ogg_page page;
    page.header = reinterpret_cast<unsigned char*>(&bytes[p.offset]);
    page.header_len = static_cast<long>(p.headerLen);
    page.body = reinterpret_cast<unsigned char*>(&bytes[p.offset + p.headerLen]);
    page.body_len = static_cast<long>(p.bodyLen);
    ogg_page_checksum_set(&page);
}

// The clip with the pages of one kind of stream left out.
std::string keepStreams(const std::string& bytes, const std::function<bool(int serial)>& keep) {
    std::string out;
    for (const PageSpan& p : pagesOf(bytes))
        if (keep(p.serial)) out += bytes.substr(p.offset, p.headerLen + p.bodyLen);
    return out;
}

std::optional<int> theoraSerial(const std::string& bytes) {
    for (const PageSpan& p : pagesOf(bytes))
        if (p.bos && bytes.compare(p.offset + p.headerLen + 1, 6, "theora") == 0) return p.serial;
    return std::nullopt;
}

class TheoraClipTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(demoClip().empty()) << "build the demo game first (target demo_game): " << QM_DEMO_CLIP;
        log.setQuiet(true);
        audio.open();
    }
    std::unique_ptr<VideoClip> open(std::string bytes, AudioDriver* driver) {
        return openTheoraClip(std::move(bytes), "intro", clock, log, driver);
    }
    // Runs the clip with a pass every `stepMs` until it ends or the clock
    // passes `limitMs`; `each` sees every pass.
    void run(VideoClip& clip, int stepMs, std::int64_t limitMs, const std::function<void()>& each = {}) {
        const std::int64_t start = clock.millis();
        while (!clip.isDone() && clock.millis() - start < limitMs) {
            clip.update();
            if (each) each();
            clock.advance(stepMs);
        }
    }

    VirtualClock clock{1000};
    Log log;
    RecordingAudioDriver audio{clock};
};

TEST_F(TheoraClipTest, OpensTheDemoFilmWithItsSound) {
    auto clip = open(demoClip(), &audio);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->width(), 1200);
    EXPECT_EQ(clip->height(), 750);
    EXPECT_TRUE(clip->hasSound());
    clip->update();
    ASSERT_TRUE(clip->takeNewFrame());
    EXPECT_FALSE(clip->takeNewFrame());
    const YuvPlanes f = clip->frame();
    EXPECT_EQ(f.width, 1200);
    EXPECT_EQ(f.height, 750);
    EXPECT_EQ(theoraClipStats(*clip).shownIndex, 0);
    EXPECT_EQ(audio.lastChannel("pcm")->state, RecordingAudioDriver::State::Playing);
}

// The shown picture follows the sound: at every pass its time lies within
// one picture of the sound's position, whether the game runs faster or
// slower than the film, and the film ends with its sound.
TEST_F(TheoraClipTest, PicturesStayWithinOneFrameOfTheSoundOverTheWholeFilm) {
    for (int step : {7, 33, 100}) {
        SCOPED_TRACE("pass every " + std::to_string(step) + " ms");
        auto clip = open(demoClip(), &audio);
        ASSERT_NE(clip, nullptr);
        double last = -1;
        int passes = 0;
        run(*clip, step, 40000, [&] {
            if (clip->isDone()) return;
            const ClipStats s = theoraClipStats(*clip);
            const double soundMs = static_cast<double>(audio.lastChannel("pcm")->playedMs);
            const double pos = clip->timePosition() * 1000.0;
            EXPECT_NEAR(pos, soundMs, 1.5);  // both in whole milliseconds
            EXPECT_GE(pos, last);
            last = pos;
            EXPECT_LE(static_cast<double>(s.shownTimeMs), pos + 1);
            EXPECT_LT(pos - static_cast<double>(s.shownTimeMs), static_cast<double>(kFrameMs)) << "at " << pos;
            ++passes;
        });
        EXPECT_TRUE(clip->isDone());
        EXPECT_NEAR(last, 30000.0, 300.0);
        const ClipStats s = theoraClipStats(*clip);
        EXPECT_NEAR(s.shownIndex, 449, 2);
        if (step > kFrameMs) EXPECT_GT(s.dropped, 0);
        else EXPECT_EQ(s.dropped, 0);
        EXPECT_GT(passes, 0);
    }
}

TEST_F(TheoraClipTest, ShowsThePictureDueAtTheTime) {
    auto clip = open(demoClip(), &audio);
    ASSERT_NE(clip, nullptr);
    std::vector<std::uint8_t> first;
    clip->update();
    ASSERT_TRUE(clip->takeNewFrame());
    first.assign(clip->frame().y, clip->frame().y + 1200 * 750);
    run(*clip, 20, 10000);
    clip->update();
    const double pos = clip->timePosition();
    EXPECT_EQ(theoraClipStats(*clip).shownIndex, static_cast<int>(std::floor(pos * kFps + 1e-9)));
    // Ten seconds in, the camera has moved: the picture is another one.
    const std::uint8_t* y = clip->frame().y;
    int differing = 0;
    for (std::size_t i = 0; i < first.size(); i += 97) differing += first[i] != y[i];
    EXPECT_GT(differing, 100);
}

TEST_F(TheoraClipTest, PauseHoldsPictureAndSoundAndPlayGoesOn) {
    auto clip = open(demoClip(), &audio);
    ASSERT_NE(clip, nullptr);
    run(*clip, 33, 5000);
    clip->pause();
    const double at = clip->timePosition();
    const int shown = theoraClipStats(*clip).shown;
    EXPECT_EQ(audio.lastChannel("pcm")->state, RecordingAudioDriver::State::Paused);
    run(*clip, 33, 3000);
    EXPECT_DOUBLE_EQ(clip->timePosition(), at);
    EXPECT_EQ(theoraClipStats(*clip).shown, shown);
    clip->play();
    run(*clip, 33, 1000);
    EXPECT_NEAR(clip->timePosition(), at + 1.0, 0.05);
    EXPECT_EQ(audio.lastChannel("pcm")->state, RecordingAudioDriver::State::Playing);
}

TEST_F(TheoraClipTest, WithoutASoundPathTheClockLeads) {
    for (bool noDriver : {true, false}) {
        audio.setPcmAvailable(false);
        auto clip = open(demoClip(), noDriver ? nullptr : &audio);
        ASSERT_NE(clip, nullptr);
        EXPECT_FALSE(clip->hasSound());
        const std::int64_t start = clock.millis();
        run(*clip, 33, 40000);
        EXPECT_TRUE(clip->isDone());
        EXPECT_NEAR(static_cast<double>(clock.millis() - start), 30000.0, 200.0);
        EXPECT_NEAR(theoraClipStats(*clip).shownIndex, 449, 2);
    }
}

TEST_F(TheoraClipTest, RefusesWhatIsNoPlayableClip) {
    const auto serial = theoraSerial(demoClip());
    ASSERT_TRUE(serial);
    const int video = *serial;
    std::string huge = demoClip();
    // The identification header's frame size in macroblocks (bytes 10..13
    // of the first packet): 65535 x 65535 blocks.
    const PageSpan first = pagesOf(huge).front();
    ASSERT_EQ(first.serial, video) << "the film starts with its video stream";
    std::memset(&huge[first.offset + first.headerLen + 10], 0xFF, 4);
    restampChecksum(huge, first);

    struct Case {
        const char* name;
        std::string bytes;
        ClipLimits limits;
        const char* logged;
    };
    ClipLimits small;
    small.maxFrameWidth = 640;
    ClipLimits tinyFile;
    tinyFile.maxFileBytes = 1000;
    const std::vector<Case> cases = {
        {"empty", "", {}, "no Theora video stream"},
        {"not Ogg", std::string(5000, 'x'), {}, "damaged data among the headers"},
        {"cut inside the headers", demoClip().substr(0, 3000), {}, "the file ends inside the headers"},
        {"sound only", keepStreams(demoClip(), [&](int s) { return s != video; }), {}, "no Theora video stream"},
        {"huge frame", huge, {}, "out of bounds"},
        {"frame over the limit", demoClip(), small, "out of bounds"},
        {"file over the limit", demoClip(), tinyFile, "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clearRecent();
        EXPECT_EQ(openTheoraClip(c.bytes, "intro", clock, log, &audio, c.limits), nullptr);
        EXPECT_TRUE(log.saw(c.logged));
    }
}

TEST_F(TheoraClipTest, PlaysAFilmWithoutSoundTrackOnTheClock) {
    const auto serial = theoraSerial(demoClip());
    ASSERT_TRUE(serial);
    const int video = *serial;
    auto clip = open(keepStreams(demoClip(), [&](int s) { return s == video; }), &audio);
    ASSERT_NE(clip, nullptr);
    EXPECT_FALSE(clip->hasSound());
    run(*clip, 50, 40000);
    EXPECT_TRUE(clip->isDone());
    EXPECT_NEAR(clip->timePosition(), 30.0, 0.2);
}

TEST_F(TheoraClipTest, ACutOrDamagedFilmEndsEarlyWithALogLine) {
    const auto pages = pagesOf(demoClip());
    const PageSpan& mid = pages[pages.size() / 2];
    struct Case {
        const char* name;
        std::string bytes;
        const char* logged;
    };
    std::string flipped = demoClip();
    flipped[mid.offset + mid.headerLen + mid.bodyLen / 2] ^= 0x10;
    std::string garbled = flipped;
    restampChecksum(garbled, mid);
    const std::vector<Case> cases = {
        {"cut in half", demoClip().substr(0, demoClip().size() / 2), "cut short"},
        {"a flipped bit", flipped, "damaged clip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clearRecent();
        auto clip = open(c.bytes, &audio);
        ASSERT_NE(clip, nullptr);
        run(*clip, 33, 40000);
        EXPECT_TRUE(clip->isDone());
        EXPECT_LT(clip->timePosition(), 25.0);
        EXPECT_GT(clip->timePosition(), 5.0);
        EXPECT_TRUE(log.saw(c.logged));
    }
    // A flipped bit behind a valid checksum reaches the decoders; whatever
    // they make of it, the film still ends.
    auto clip = open(garbled, &audio);
    ASSERT_NE(clip, nullptr);
    run(*clip, 33, 40000);
    EXPECT_TRUE(clip->isDone());
}

// Truncations and bit flips (with and without fresh checksums) of the
// film's first part: every clip opens or is refused, plays to an end within
// its length, and (under the sanitizers) touches no memory it should not.
TEST_F(TheoraClipTest, FuzzedFilmsNeverHangOrCrash) {
    const std::string head = demoClip().substr(0, 200000);
    const auto pages = pagesOf(head);
    ASSERT_GT(pages.size(), 4u);
    std::mt19937 rng(20261214);
    int opened = 0;
    for (int round = 0; round < 60; ++round) {
        std::string bytes = head;
        if (round % 3 == 0) {
            bytes.resize(std::uniform_int_distribution<std::size_t>(0, bytes.size())(rng));
        } else {
            const int flips = std::uniform_int_distribution<int>(1, 8)(rng);
            for (int k = 0; k < flips; ++k) {
                const PageSpan& p = pages[std::uniform_int_distribution<std::size_t>(0, pages.size() - 1)(rng)];
                const std::size_t at =
                    p.offset + std::uniform_int_distribution<std::size_t>(0, p.headerLen + p.bodyLen - 1)(rng);
                bytes[at] = static_cast<char>(bytes[at] ^ (1 << std::uniform_int_distribution<int>(0, 7)(rng)));
                if (round % 3 == 2) restampChecksum(bytes, p);
            }
        }
        auto clip = openTheoraClip(bytes, "fuzz", clock, log, &audio);
        if (!clip) continue;
        ++opened;
        run(*clip, 100, 60000);
        EXPECT_TRUE(clip->isDone()) << "round " << round;
    }
    EXPECT_GT(opened, 10);
}

// The real driver's PCM channel on OpenAL Soft's silent output: its heard
// position counts only what was written, also across running dry and being
// fed again, and it reports its end once finished and heard.
TEST(OpenALPcmStream, PositionCountsWhatWasHeardAcrossRunningDry) {
    setenv("ALSOFT_DRIVERS", "null", 1);
    OpenALDriver driver;
    ASSERT_TRUE(driver.open()) << driver.lastError();
    auto pcm = driver.openPcmStream(2, 44100);
    ASSERT_NE(pcm, nullptr);
    const std::vector<std::int16_t> silence(44100 * 2, 0);
    auto waitUntil = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 300 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return done();
    };
    EXPECT_EQ(pcm->write(silence.data(), 8820), 8820u);  // 0.2 s
    EXPECT_EQ(pcm->playedFrames(), 0);
    pcm->resume();
    ASSERT_TRUE(waitUntil([&] { return pcm->playedFrames() == 8820; }));  // ran dry
    EXPECT_TRUE(pcm->isPlaying());                                        // starved, not finished
    EXPECT_EQ(pcm->write(silence.data(), 4410), 4410u);
    ASSERT_TRUE(waitUntil([&] { return pcm->playedFrames() == 13230; }));
    pcm->finish();
    EXPECT_TRUE(waitUntil([&] { return !pcm->isPlaying(); }));
    EXPECT_EQ(pcm->playedFrames(), 13230);
    // The queue takes about a second; more waits for room.
    auto full = driver.openPcmStream(1, 22050);
    ASSERT_NE(full, nullptr);
    const std::size_t taken = full->write(silence.data(), 44100);
    EXPECT_GE(taken, 22050u);
    EXPECT_LT(taken, 44100u);
}

}  // namespace
}  // namespace qm
